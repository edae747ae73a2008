#include "export_group.h"

#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

#include "dropped_paths.h"
#include "excel_exporter.h"
#include "prompts.h"
#include "questions.h"
#include "run_control.h"
#include "session.h"
#include "session_work.h"
#include "text_util.h"

namespace velmora {
namespace {

// The desktop folder the system reports, where there is one; the home folder otherwise. A
// desktop may live elsewhere than home/Desktop (moved, or named in the system's language).
QString default_output_folder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const bool usable = !desktop.isEmpty() && QFileInfo(desktop).isDir();
    return QDir::toNativeSeparators(usable ? desktop : QDir::homePath());
}

QString invalid_folder_text(const QString& folder) {
    const QString valid = QStringLiteral("请选择有效的输出目录");
    if (folder.isEmpty()) {
        return valid;
    }
    const QFileInfo info(folder);
    return (info.exists() ? QStringLiteral("输出目录不是文件夹：\n%1\n\n")
                          : QStringLiteral("输出目录不存在：\n%1\n\n"))
               .arg(QDir::toNativeSeparators(folder)) +
           valid;
}

// Only a whole path is worth creating: a relative one would land wherever the program was
// started from.
bool offers_to_create(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isAbsolute() && !info.exists() && !info.isSymLink();
}

bool ends_in_separator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator());
}

} // namespace

ExportGroup::ExportGroup(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent)
    : QGroupBox(QStringLiteral("导出设置"), parent)
    , session_(session)
    , prompts_(prompts)
    , runs_(runs) {
    auto* layout = new QVBoxLayout;

    auto* folder_row = new QHBoxLayout;
    folder_field_ = new QLineEdit(default_output_folder());
    folder_field_->setObjectName(QStringLiteral("output_path"));
    auto* browse = new QPushButton(QStringLiteral("浏览"));
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, &ExportGroup::browse_output);
    folder_row->addWidget(new QLabel(QStringLiteral("输出目录:")));
    folder_row->addWidget(folder_field_);
    folder_row->addWidget(browse);
    layout->addLayout(folder_row);

    auto* name_row = new QHBoxLayout;
    name_field_ = new QLineEdit(QStringLiteral("提取结果"));
    name_field_->setObjectName(QStringLiteral("output_name"));
    name_row->addWidget(new QLabel(QStringLiteral("文件名:")));
    name_row->addWidget(name_field_);
    layout->addLayout(name_row);

    // A phone's photograph is shown at 120 × 90 pixels in its cell: stored whole, a few hundred
    // of them make a workbook no mail server takes and no spreadsheet program opens quickly.
    picture_size_box_ = new QComboBox;
    picture_size_box_->setObjectName(QStringLiteral("picture_size"));
    // Drawn by the item view, so that the style sheet's highlight reaches the chosen entry.
    picture_size_box_->setItemDelegate(new QStyledItemDelegate(picture_size_box_));
    picture_size_box_->addItem(QStringLiteral("原图"), kOriginalPictureSize);
    picture_size_box_->addItem(QStringLiteral("1280 像素"), kDefaultPictureSize);
    picture_size_box_->addItem(QStringLiteral("640 像素"), 640);
    picture_size_box_->setCurrentIndex(picture_size_box_->findData(kDefaultPictureSize));
    picture_size_box_->setToolTip(
        QStringLiteral("长边超过所选尺寸的图片缩小后存入工作簿（照片存为 JPEG，透明图和线条图存为 "
                       "PNG），不超过的图片原样存入；单元格中的显示大小不变"));
    // Beside the name, so that the group is no taller: the window fits a 1366 × 768 screen.
    name_row->addWidget(new QLabel(QStringLiteral("图片尺寸:")));
    name_row->addWidget(picture_size_box_);

    auto* export_button = new QPushButton(QStringLiteral("导出Excel(&X)"));
    // Its colours, hover and pressed looks are the window style sheet's (by this name).
    export_button->setObjectName(QStringLiteral("export_button"));
    connect(export_button, &QPushButton::clicked, this, &ExportGroup::export_excel);
    // Enter in either field exports, as the button beneath them would.
    for (QLineEdit* field : {folder_field_, name_field_}) {
        connect(field, &QLineEdit::returnPressed, this, &ExportGroup::export_excel);
    }
    layout->addWidget(export_button);

    setLayout(layout);
}

QString ExportGroup::folder_text() const {
    return folder_field_->text();
}

void ExportGroup::set_folder_text(const QString& text) {
    folder_field_->setText(text);
}

QString ExportGroup::name_text() const {
    return name_field_->text();
}

void ExportGroup::set_name_text(const QString& text) {
    name_field_->setText(text);
}

int ExportGroup::picture_size() const {
    return picture_size_box_->currentData().toInt();
}

void ExportGroup::set_picture_size(int picture_size) {
    const int at = picture_size_box_->findData(picture_size);
    if (at >= 0) {
        picture_size_box_->setCurrentIndex(at);
    }
}

QString ExportGroup::field_takes(const QObject* field, const QMimeData& dragged) const {
    return field == folder_field_ ? dropped_folder(dragged) : QString();
}

void ExportGroup::take_dropped(const QString& path) {
    folder_field_->setText(QDir::toNativeSeparators(path));
}

void ExportGroup::browse_output() {
    const QString folder = prompts_.existing_directory(QStringLiteral("选择输出目录"), QString());
    if (!folder.isEmpty()) {
        folder_field_->setText(folder);
    }
}

void ExportGroup::export_excel() {
    if (runs_.refuse_while_running()) {
        return;
    }
    if (session_.results().isEmpty()) {
        prompts_.warning(QStringLiteral("提示"), QStringLiteral("请先提取数据"));
        return;
    }
    const QString folder = text::trim(folder_field_->text());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (offers_to_create(folder)) {
            if (!create_folder(folder)) {
                return;
            }
        } else {
            prompts_.warning(QStringLiteral("提示"), invalid_folder_text(folder));
            return;
        }
    }
    if (session_.results_stale() &&
        !prompts_.question(QStringLiteral("结果已过期"),
                           QStringLiteral("提取之后，文件列表或规则有了改动，这些结果已过期。\n"
                                          "仍要导出上次的提取结果吗？"),
                           QStringLiteral("仍然导出"), QStringLiteral("取消"))) {
        return;
    }
    QString name = text::trim(name_field_->text());
    if (name.isEmpty()) {
        name = QStringLiteral("提取结果");
    }
    const QString output_file =
        folder + (ends_in_separator(folder) ? QString() : QString(QDir::separator())) + name +
        QStringLiteral(".xlsx");
    if (!may_write(prompts_, output_file)) {
        return;
    }

    // The workbook is laid out and written on the run's thread from a copy of the results.
    auto outcome = std::make_shared<Result<ExportReport>>(ExportReport{});
    const QList<ExtractResult> exported = session_.results();
    const int picture_size = this->picture_size();
    // The files still listed as unreadable: the workbook says which reports it lacks.
    QList<UnreadFile> unread;
    for (const LoadError& error : session_.document_set().errors()) {
        unread << UnreadFile{error.path, error.reason};
    }
    runs_.start(
        QStringLiteral("正在导出…"), RunControl::Bar::Busy,
        [outcome, exported, unread, output_file, picture_size](const RunContext& run) {
            *outcome = write_workbook(output_file, exported, unread, picture_size, run);
        },
        [this, outcome, output_file](const RunEnd& end) {
            if (end.failure) {
                *outcome = *end.failure;
            }
            report_export(*outcome, output_file);
        });
}

bool ExportGroup::create_folder(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    if (!prompts_.question(QStringLiteral("输出目录不存在"),
                           QStringLiteral("输出目录不存在：\n%1\n\n要创建此文件夹吗？").arg(shown),
                           QStringLiteral("创建此文件夹"), QStringLiteral("取消"))) {
        return false;
    }
    if (!QDir().mkpath(folder)) {
        prompts_.warning(
            QStringLiteral("提示"),
            QStringLiteral("无法创建输出目录：\n%1\n\n请检查路径和写入权限。").arg(shown));
        return false;
    }
    return true;
}

void ExportGroup::offer_to_open(const QString& output_file) {
    const int chosen = prompts_.information_with_choices(
        QStringLiteral("导出成功"), QStringLiteral("文件已保存到:\n") + output_file,
        {QStringLiteral("打开文件"), QStringLiteral("打开所在文件夹"), QStringLiteral("关闭")});
    if (chosen != 0 && chosen != 1) {
        return;
    }
    const QFileInfo file(output_file);
    const QString target = chosen == 0 ? file.absoluteFilePath() : file.absolutePath();
    if (!prompts_.open_url(QUrl::fromLocalFile(target))) {
        prompts_.warning(QStringLiteral("无法打开"), QStringLiteral("没有可以打开它的程序：\n") +
                                                         QDir::toNativeSeparators(target));
    }
}

void ExportGroup::report_export(const Result<ExportReport>& outcome, const QString& output_file) {
    if (!outcome && outcome.error().kind == ErrorKind::Cancelled) {
        emit says(QStringLiteral("已取消导出，未写入文件"), Tone::Warning);
    } else if (outcome && outcome->unwritten > 0) {
        // Written, but a sheet could not hold every result: its last row says so, and so does
        // this.
        const QString full = workbook_full_message(outcome->unwritten);
        prompts_.warning(QStringLiteral("导出成功"), QStringLiteral("文件已保存到:\n") +
                                                         output_file + QStringLiteral("\n\n") +
                                                         full);
        emit says(full, Tone::Warning);
    } else if (outcome) {
        emit says(QStringLiteral("导出成功"), Tone::Success);
        offer_to_open(output_file);
    } else {
        prompts_.warning(QStringLiteral("导出失败"), outcome.error().text);
        emit says(QStringLiteral("导出失败"), Tone::Error);
    }
}

} // namespace velmora
