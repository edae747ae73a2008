#pragma once
// A stand-in for LibreOffice, so that tests of old .doc files run fast and without it: a shell
// script named soffice, found first on PATH.

#include <QByteArray>
#include <QString>

namespace velmora::testkit {

// Puts a folder first on PATH (or alone on it) for the life of the object; child processes
// started meanwhile inherit it.
class PathOverride {
public:
    explicit PathOverride(const QString& folder, bool keep_rest = true);
    ~PathOverride();
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    QByteArray saved_;
};

// Writes `folder`/bin/soffice, which appends its arguments as one line to `folder`/calls.log
// and then runs `body` (sh). Gives the bin folder.
QString write_office_stand_in(const QString& folder, const QString& body);

// The number of runs of the stand-in written into `folder`.
int office_calls(const QString& folder);

// A body that converts every "N.doc" argument into OUTDIR/N.docx by copying `package`, and says
// so on its output as LibreOffice does.
QString copying_office_body(const QString& package);

} // namespace velmora::testkit
