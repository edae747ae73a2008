#pragma once
// Compound files (OLE2) are not zip packages: an encrypted .docx is one, and so is an old
// binary Word 97-2003 document. Telling them apart decides what the user is told and whether an
// installed office suite can convert the file.

#include <string_view>

namespace velmora::docx {

enum class CompoundKind {
    NotCompound,      // no compound file signature
    WordBinary,       // a Word 97-2003 document
    WordBinaryLocked, // a Word 97-2003 document protected by a password
    EncryptedPackage, // a password-protected .docx
    Other,            // another program's compound file
};

CompoundKind inspect_compound(std::string_view bytes);

} // namespace velmora::docx
