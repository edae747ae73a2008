#include "result.h"

#include <cerrno>

namespace velmora {

ErrorKind kind_of_errno(int error_number) {
    switch (error_number) {
    case ENOENT:
        return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorKind::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return ErrorKind::NoSpace;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return ErrorKind::InUse;
    case EISDIR:
    case ENOTDIR:
        return ErrorKind::WrongKind;
    case EFBIG:
    case ENAMETOOLONG:
        return ErrorKind::TooLarge;
    case ENOMEM:
        return ErrorKind::OutOfMemory;
    default:
        return ErrorKind::Failed;
    }
}

} // namespace velmora
