#pragma once
// The name under which the system's own file calls (not Qt's, which do this themselves) reach
// a path. Windows limits a plain path to MAX_PATH (260) characters; longer ones are reached
// only in the extended-length form, \\?\C:\… or \\?\UNC\server\share\…, which takes the
// path as it is: absolute, with backslashes, no "." or "..".

#include <QString>

namespace velmora::io {

// On Windows `path` made absolute with backslashes, and in the extended-length form when it is
// too long for a plain path; elsewhere `path` itself.
QString system_name(const QString& path);

} // namespace velmora::io
