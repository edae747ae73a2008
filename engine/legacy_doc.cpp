#include "legacy_source.h"

#include <utility>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "word_document.h"
#include "native_file.h"
#include "temporaries.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace velmora {
namespace {

// LibreOffice's launcher starts the real office process as its child; the whole group must go
// when a conversion hangs, or the office process would outlive us.
class OfficeProcess : public QProcess {
public:
    void kill_all() {
#ifdef Q_OS_UNIX
        if (processId() > 0) {
            ::kill(-static_cast<pid_t>(processId()), SIGKILL);
        }
#elif defined(Q_OS_WIN)
        if (processId() > 0) {
            QProcess::execute(QStringLiteral("taskkill"),
                              {QStringLiteral("/F"), QStringLiteral("/T"), QStringLiteral("/PID"),
                               QString::number(processId())});
        }
#endif
        kill();
        // A killed process ends at once; the wait is for the system to say so.
        waitForFinished(5000);
    }

protected:
#ifdef Q_OS_UNIX
    void setupChildProcess() override {
        ::setsid();
    }
#endif
};

// The copy goes by the original's own bytes: its name may be one that Qt cannot spell.
bool copy_file(const FilePath& from, const QString& to) {
    InputFile in;
    if (!in.open(from)) {
        return false;
    }
    const Result<QByteArray> bytes = in.read_all();
    QFile out(to);
    return bytes && out.open(QIODevice::WriteOnly) && out.write(*bytes) == bytes->size();
}

QString reason_from_output(const QByteArray& output) {
    const QString text = QString::fromLocal8Bit(output).trimmed();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

LegacyConverter::LegacyConverter(LegacyOptions options)
    : options_(std::move(options)) {}
LegacyConverter::~LegacyConverter() = default;

QString LegacyConverter::find_office() {
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
#ifdef Q_OS_WIN
    // LibreOffice's installer names its program folder in the registry, wherever the user put
    // it (for all users or for one; 64-bit or 32-bit LibreOffice).
    for (const char* key : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\LibreOffice\\UNO\\InstallPath",
                            "HKEY_CURRENT_USER\\SOFTWARE\\LibreOffice\\UNO\\InstallPath"}) {
        for (const QSettings::Format view :
             {QSettings::Registry64Format, QSettings::Registry32Format}) {
            const QSettings registry(QString::fromLatin1(key), view);
            const QString folder = registry.value(QStringLiteral("Default")).toString();
            const QString candidate = folder + QStringLiteral("/soffice.exe");
            if (!folder.isEmpty() && QFileInfo::exists(candidate)) {
                return QDir::cleanPath(candidate);
            }
        }
    }
    // Its usual folders, for an installation the registry does not know of.
    for (const char* var : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString root = qEnvironmentVariable(var);
        const QString candidate = root + QStringLiteral("/LibreOffice/program/soffice.exe");
        if (!root.isEmpty() && QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
#endif
    return {};
}

QList<LegacyConverter::Converted> LegacyConverter::convert(const QString& office,
                                                           const QList<FilePath>& paths) {
    QList<Converted> results;
    if (paths.isEmpty()) {
        return results;
    }
    int error_number = 0;
    work_ = io::TempFolder::create(&error_number);
    if (!work_) {
        for (int i = 0; i < paths.size(); ++i) {
            results.append(Error{ErrorKind::Failed,
                                 QStringLiteral("无法创建临时文件夹，旧版 .doc 文件无法转换")});
        }
        return results;
    }
    // Inputs are copied under plain numbered names: two inputs of one name (a.doc, A.DOC) cannot
    // collide in the output folder, and odd names never reach the office's command line.
    const QString in_dir = work_->path() + QStringLiteral("/in");
    const QString out_dir = work_->path() + QStringLiteral("/out");
    // The office's own temporaries (lu*.tmp) too, so that they go with the folder when the
    // office is ended half-way.
    const QString office_temp = work_->path() + QStringLiteral("/tmp");
    QDir().mkpath(in_dir);
    QDir().mkpath(out_dir);
    QDir().mkpath(office_temp);
    QStringList arguments = {
        QStringLiteral("-env:UserInstallation=") +
            QUrl::fromLocalFile(work_->path() + QStringLiteral("/profile")).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--convert-to"),
        QStringLiteral("docx"),
        QStringLiteral("--outdir"),
        out_dir};
    QList<int> copied;
    for (int i = 0; i < paths.size(); ++i) {
        const QString copy = QStringLiteral("%1/%2.doc").arg(in_dir).arg(i + 1);
        if (copy_file(paths[i], copy)) {
            arguments << copy;
            copied << i;
            results.append(QString()); // until the office has run
        } else {
            results.append(
                Error{ErrorKind::Failed, QStringLiteral("无法读取文件，旧版 .doc 文件无法转换")});
        }
    }
    if (copied.isEmpty()) {
        return results;
    }

    OfficeProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), office_temp);
    environment.insert(QStringLiteral("TMP"), office_temp);
    environment.insert(QStringLiteral("TEMP"), office_temp);
    process.setProcessEnvironment(environment);
    process.start(office, arguments, QIODevice::ReadOnly);
    // Starting a program cannot be interrupted; it takes at most this long, a cancel included.
    if (!process.waitForStarted(30000)) {
        for (int i : copied) {
            results[i] =
                Error{ErrorKind::NeedsOffice,
                      QStringLiteral("无法启动 LibreOffice（%1），请在 Word 中另存为 .docx")
                          .arg(process.errorString())};
        }
        return results;
    }
    // LibreOffice names each file as it converts it ("convert … -> …"); that moves the
    // progress on to the next file.
    int announced = 0;
    const auto announce = [&](int upto) {
        while (announced < copied.size() && announced <= upto) {
            if (options_.on_converting) {
                options_.on_converting(file_name_of(paths[copied[announced]].shown()));
            }
            ++announced;
        }
    };
    announce(0);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    const qint64 budget = static_cast<qint64>(options_.timeout_ms_per_file) * copied.size();
    bool timed_out = false;
    bool cancelled = false;
    // A cancel is seen within one wait for output: a fifth of a second.
    while (process.state() != QProcess::NotRunning) {
        cancelled = tasks::stop_requested(options_.cancel);
        if (clock.elapsed() > budget || cancelled) {
            timed_out = !cancelled;
            process.kill_all();
            break;
        }
        process.waitForReadyRead(200);
        output += process.readAll();
        announce(output.count("convert "));
    }
    output += process.readAll();

    for (int k = 0; k < copied.size(); ++k) {
        const int i = copied[k];
        const QString converted = QStringLiteral("%1/%2.docx").arg(out_dir).arg(i + 1);
        if (cancelled) {
            results[i] = Error{ErrorKind::Cancelled, QStringLiteral("转换已取消")};
        } else if (QFileInfo(converted).size() > 0) {
            results[i] = converted;
        } else if (timed_out) {
            results[i] =
                Error{ErrorKind::Failed,
                      QStringLiteral("LibreOffice 转换超时（超过 %1 秒），请在 Word 中另存为 .docx")
                          .arg(options_.timeout_ms_per_file / 1000)};
        } else {
            const QString reason = reason_from_output(output);
            results[i] = Error{
                ErrorKind::Failed,
                QStringLiteral("LibreOffice 无法转换这个旧版 .doc 文件%1，请在 Word 中另存为 .docx")
                    .arg(reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason))};
        }
    }
    return results;
}

LegacySource::LegacySource(LegacyOptions options)
    : options_(std::move(options)) {}
LegacySource::~LegacySource() = default;

void LegacySource::note(const FilePath& path, const Error& refusal) {
    if (files_.contains(path.native())) {
        return; // a path given twice is converted once
    }
    files_.insert(path.native(), refusal);
    if (refusal.kind == ErrorKind::NeedsOffice) {
        waiting_ << path;
    }
}

void LegacySource::convert_noted() {
    const QList<FilePath> paths = std::exchange(waiting_, {});
    if (paths.isEmpty()) {
        return;
    }
    const QString office = LegacyConverter::find_office();
    if (office.isEmpty()) {
        return;
    }
    runs_.push_back(std::make_unique<LegacyConverter>(options_));
    const QList<LegacyConverter::Converted> converted = runs_.back()->convert(office, paths);
    for (int i = 0; i < paths.size() && i < converted.size(); ++i) {
        files_.insert(paths[i].native(), converted[i]);
    }
}

const LegacyConverter::Converted* LegacySource::find(const FilePath& path) const {
    const auto it = files_.constFind(path.native());
    return it == files_.constEnd() ? nullptr : &it.value();
}

} // namespace velmora
