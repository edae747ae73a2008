#include "output_paths.h"

#include <vector>

#include <QFileInfo>

#include "cli_options.h"
#include "document_set.h"
#include "file_identity.h"

namespace velmora::cli {
namespace {

// Windows' file names ignore case, and a canonical path there keeps the case it was given in.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

struct Named {
    QString what; // as the message names it
    QString path;
};

// Whether the walk of `input`, if it is a folder, reads the existing file at `output`.
bool walk_reads(const QString& input, const QString& output) {
    const QFileInfo folder(input);
    const QFileInfo file(output);
    if (!folder.isDir() || !file.isFile() || !is_document_name(file.fileName())) {
        return false;
    }
    const QString root = folder.canonicalFilePath() + QLatin1Char('/');
    return file.canonicalFilePath().startsWith(root, kFileNameCase);
}

} // namespace

Status check_outputs(const CliOptions& options) {
    std::vector<Named> outputs;
    // '-' is standard output for the text outputs, not a file of the run; a workbook named
    // '-' is the file of that name, which may be the rules file.
    const struct {
        Named named;
        bool dash_is_stdout;
    } given[] = {{{QStringLiteral("--json"), options.json}, true},
                 {{QStringLiteral("--xlsx"), options.xlsx}, false},
                 {{QStringLiteral("--dump-rules"), options.dump_rules}, true},
                 {{QStringLiteral("--suggest-rules"), options.suggest_rules}, true}};
    for (const auto& o : given) {
        if (!o.named.path.isEmpty() && !(o.dash_is_stdout && o.named.path == QLatin1String("-"))) {
            outputs.push_back(o.named);
        }
    }
    std::vector<Named> others;
    for (const FilePath& input : options.inputs) {
        others.push_back({QStringLiteral("输入"), input.shown()});
    }
    if (!options.rules.isEmpty()) {
        others.push_back({QStringLiteral("规则文件"), options.rules});
    }
    if (!options.template_path.isEmpty()) {
        others.push_back({QStringLiteral("模板"), options.template_path});
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const io::FileIdentity out = io::FileIdentity::of(outputs[i].path);
        if (out.special()) {
            continue;
        }
        auto clash = [&](const Named& other) {
            return Error{ErrorKind::Invalid,
                         QStringLiteral("%1 的输出 %2 与%3 %4 是同一个文件，不能覆盖")
                             .arg(outputs[i].what, outputs[i].path, other.what, other.path)};
        };
        for (const Named& other : others) {
            if (io::FileIdentity::of(other.path) == out) {
                return clash(other);
            }
        }
        for (const FilePath& input : options.inputs) {
            if (walk_reads(input.shown(), outputs[i].path)) {
                return clash(
                    {QStringLiteral("输入文件夹 %1 中的文档").arg(input.shown()), outputs[i].path});
            }
        }
        for (std::size_t k = 0; k < i; ++k) {
            if (io::FileIdentity::of(outputs[k].path) == out) {
                return clash({outputs[k].what + QStringLiteral(" 的输出"), outputs[k].path});
            }
        }
    }
    return {};
}

} // namespace velmora::cli
