/*
 * Shows the session's template and runs the two ways of setting it. Choosing or dropping a file
 * goes through choose_template, which sets the path first and then reads the rules in a run; when
 * that run ends, the rules are replaced or the former path is put back. create_template instead
 * copies a document, makes the copy the template and opens it for editing, without reading rules.
 * The session holds the path and the rules, and each entry point that changes them first asks the
 * run control whether a run is going on.
 */
#include "template_row.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "dropped_paths.h"
#include "prompts.h"
#include "questions.h"
#include "run_control.h"
#include "session.h"
#include "session_work.h"
#include "template_copy.h"

namespace velmora {

TemplateRow::TemplateRow(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , prompts_(prompts)
    , runs_(runs) {
    setObjectName(QStringLiteral("template_row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    path_field_ = new QLineEdit;
    path_field_->setObjectName(QStringLiteral("template_path"));
    path_field_->setReadOnly(true);
    auto* select = new QPushButton(QStringLiteral("选择模板"));
    connect(select, &QPushButton::clicked, this, &TemplateRow::select_template);
    auto* create = new QPushButton(QStringLiteral("创建模板"));
    connect(create, &QPushButton::clicked, this, &TemplateRow::create_clicked);
    row->addWidget(new QLabel(QStringLiteral("模板文件:")));
    row->addWidget(path_field_);
    row->addWidget(select);
    row->addWidget(create);
    // The field is written only through this signal, so it also follows when a failed or cancelled
    // reading puts the former path back.
    connect(&session_, &Session::template_path_changed, path_field_, &QLineEdit::setText);
}

QString TemplateRow::field_takes(const QObject* field, const QMimeData& dragged) const {
    return field == path_field_ ? dropped_word_file(dragged) : QString();
}

// The path is captured by value because the call runs after this function has returned.
void TemplateRow::take_dropped(const QString& path) {
    // Loading the template may ask and inform: after the drag source has been let go.
    QMetaObject::invokeMethod(
        this, [this, path] { choose_template(path); }, Qt::QueuedConnection);
}

void TemplateRow::select_template() {
    if (runs_.refuse_while_running()) {
        return;
    }
    // The dialog opens on the current template, so that a prepared copy is one click away.
    const QString path =
        prompts_.open_file_name(QStringLiteral("选择模板文件"), session_.template_path(),
                                QStringLiteral("Word文档 (*.docx *.doc)"));
    if (!path.isEmpty()) {
        choose_template(path);
    }
}

// Asks about a running run itself, as it is also reached from a queued drop, by which time a run
// may have begun.
void TemplateRow::choose_template(const QString& path) {
    if (runs_.refuse_while_running()) {
        return;
    }
    // Taken before the path changes; afterwards the session no longer knows which template to go
    // back to.
    const QString before = session_.template_path();
    session_.set_template_path(path);
    load_template_rules(before);
}

void TemplateRow::create_template(int row, const QString& output_folder) {
    if (runs_.refuse_while_running()) {
        return;
    }
    if (!session_.has_documents()) {
        prompts_.warning(QStringLiteral("提示"), QStringLiteral("请先添加文件"));
        return;
    }
    const std::vector<WordDocument>& documents = session_.documents();
    // A row out of range falls back to the first document. A negative one does too, since the cast
    // makes -1 a huge number; has_documents above ensures there is a first.
    const WordDocument& source = documents[static_cast<std::size_t>(row) < documents.size() ? row : 0];
    // A copy beside the reports would come back as a report of placeholders the next time
    // their folder is added: it is proposed elsewhere, and the user chooses.
    const QString proposed = proposed_template_path(
        source.path(),
        {output_folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
         QDir::homePath()},
        session_.document_paths());
    const QString suffix = QFileInfo(source.path()).suffix();
    const QString target = prompts_.save_file_name(
        QStringLiteral("保存模板副本"), proposed, QStringLiteral("Word文档 (*.docx *.doc)"),
        suffix.isEmpty() ? QStringLiteral("docx") : suffix);
    // An empty target means that no file was chosen. copy_as_template replaces an existing file
    // without asking, so may_write has to come before it.
    if (target.isEmpty() || !may_write(prompts_, target)) {
        return;
    }
    const Result<QString> copied = copy_as_template(source.path(), target);
    if (!copied) {
        prompts_.warning(QStringLiteral("创建模板失败"), copied.error().text);
        return;
    }
    const QString& copy = copied.value();
    // Set only once the copy exists, so a failed copy leaves the former template in place. The
    // rules are not loaded here: the copy still has to be edited, and step 3 of the message has
    // the user choose it again.
    session_.set_template_path(copy);
    const bool opened = prompts_.open_url(QUrl::fromLocalFile(QFileInfo(copy).absoluteFilePath()));
    const QString steps = QStringLiteral("1. 将要提取的内容替换为占位符，格式：[字段名称]\n"
                                         "2. 保存副本\n"
                                         "3. 点击「选择模板」，选择这个副本");
    prompts_.information(
        QStringLiteral("模板说明"),
        QStringLiteral("已将 %1 复制为模板副本：\n%2\n\n原文档不会被改动。\n\n")
                .arg(source.file_name(), copy) +
            (opened ? QStringLiteral("请在打开的副本中：\n")
                    : QStringLiteral("无法自动打开副本。请在文件管理器中找到上面的文件，"
                                     "用Word打开后：\n")) +
            steps);
}

void TemplateRow::load_template_rules(const QString& before) {
    const QString path = session_.template_path();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    // Shared by the work, which fills it, and the end handler, which reads it; both run beyond
    // this function's own scope. It starts as an empty list, so it holds a valid result even if
    // the work never writes one.
    auto reading = std::make_shared<Result<QList<ExtractRule>>>(QList<ExtractRule>());
    runs_.start(
        QStringLiteral("正在读取模板…"), RunControl::Bar::Busy,
        [reading, path](const RunContext& run) { *reading = read_template(path, run); },
        [this, reading, before](const RunEnd& end) {
            // A failure of the run itself takes the place of the reading, so it is reported in the
            // same way as a template that could not be read.
            if (end.failure) {
                *reading = *end.failure;
            }
            // The order of the tests matters. A cancelled run skips use_template_rules, so no box
            // appears; otherwise that call reports first, and only then is a failed reading
            // checked for. A template without placeholders passes all three tests: its path stays
            // while the rules remain as they were.
            if (end.cancelled || !use_template_rules(*reading) || !*reading) {
                // The field goes on naming the template the rules came from; one that could
                // not be read leaves it too, its message having said why.
                session_.set_template_path(before);
            }
            if (end.cancelled) {
                emit says(QStringLiteral("已取消读取模板"), Tone::Warning);
            }
        });
}

// True does not mean that rules were loaded, only that the user did not decline them. It is also
// returned for a failed reading, which the caller therefore tests for separately.
bool TemplateRow::use_template_rules(const Result<QList<ExtractRule>>& reading) {
    if (!reading) {
        prompts_.warning(QStringLiteral("模板加载失败"), reading.error().text);
        return true;
    }
    if (reading->isEmpty()) {
        // Replacing hand-made rules with nothing helps no one.
        prompts_.warning(QStringLiteral("提示"),
                         QStringLiteral("模板中没有找到占位符\n\n"
                                        "占位符的格式为 [字段名称]。规则列表保持不变。"));
        return true;
    }
    // Asked before set_rules, so declining leaves the session's rules untouched and the caller
    // only has the path to restore.
    if (!may_replace_rules(prompts_, session_.rules().size(), reading->size(),
                           QStringLiteral("模板"))) {
        return false;
    }
    session_.set_rules(*reading);
    prompts_.information(QStringLiteral("模板加载成功"),
                         QStringLiteral("已加载 %1 个提取规则").arg(reading->size()));
    return true;
}

} // namespace velmora
