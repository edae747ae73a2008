/*
 * Puts a fake soffice script on PATH and counts its runs through the lines it logs. The script
 * must be written first, then PathOverride given the returned bin folder before the code under
 * test starts a process.
 */
#include "office_stand_in.h"

#include <QDir>
#include <QFile>

namespace velmora::testkit {

PathOverride::PathOverride(const QString& folder, bool keep_rest)
    : saved_(qgetenv("PATH")) {
    qputenv("PATH", (folder +
                     (keep_rest ? QStringLiteral(":") + QString::fromLocal8Bit(saved_) : QString()))
                        .toLocal8Bit());
}

PathOverride::~PathOverride() {
    qputenv("PATH", saved_);
}

QString write_office_stand_in(const QString& folder, const QString& body) {
    const QString bin = folder + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile f(bin + QStringLiteral("/soffice"));
    if (f.open(QIODevice::WriteOnly)) {
        // Both values go in through one arg call, so a %1 inside the body is left alone.
        f.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1/calls.log'\n%2")
                    .arg(folder, body)
                    .toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                         QFileDevice::ExeOther);
    }
    return bin;
}

int office_calls(const QString& folder) {
    QFile f(folder + QStringLiteral("/calls.log"));
    // No log file yet means no runs.
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
}

QString copying_office_body(const QString& package) {
    // The value after --outdir is remembered through prev, so that option must precede the
    // documents: --outdir /o a.doc gives /o/a.docx.
    return QStringLiteral(
               "out=''\nprev=''\nfor a in \"$@\"; do\n"
               "  if [ \"$prev\" = --outdir ]; then out=\"$a\"; fi\n"
               "  case \"$a\" in *.doc) n=$(basename \"$a\" .doc); cp '%1' \"$out/$n.docx\";"
               " echo \"convert $a -> $out/$n.docx\";; esac\n"
               "  prev=\"$a\"\ndone\n")
        .arg(package);
}

} // namespace velmora::testkit
