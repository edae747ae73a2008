// The export group: the output folder and file name, and writing the results to a workbook.

#include "ui_main.h"

#include <exception>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "excel_exporter.h"
#include "ordered_tasks.h"
#include "prompts.h"
#include "text_util.h"

namespace velmora {
namespace {

// The desktop folder the system reports, where there is one; the home folder otherwise. A
// desktop may live elsewhere than home/Desktop (moved, or named in the system's language).
QString default_output_folder() {
    // Qt may report no desktop at all, or a path where no folder exists, so the text and the
    // folder are both checked before it is used.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const bool usable = !desktop.isEmpty() && QFileInfo(desktop).isDir();
    return QDir::toNativeSeparators(usable ? desktop : QDir::homePath());
}

// Expects a folder text that has already failed the check in export_excel: a path that exists is
// therefore taken to be something other than a folder. Empty text gets the bare request, with no
// path to quote.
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

// Where the native separator is a backslash, both spellings count, since a typed path may use
// either; elsewhere the two tests are the same.
bool ends_in_separator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator());
}

} // namespace

QGroupBox* MainWindow::create_export_group() {
    auto* group = new QGroupBox(QStringLiteral("导出设置"));
    export_group = group;
    auto* layout = new QVBoxLayout;

    auto* folder_row = new QHBoxLayout;
    output_path = new QLineEdit(default_output_folder());
    btn_browse = new QPushButton(QStringLiteral("浏览"));
    connect(btn_browse, &QPushButton::clicked, this, &MainWindow::browse_output);
    folder_row->addWidget(new QLabel(QStringLiteral("输出目录:")));
    folder_row->addWidget(output_path);
    folder_row->addWidget(btn_browse);
    layout->addLayout(folder_row);

    auto* name_row = new QHBoxLayout;
    output_name = new QLineEdit(QStringLiteral("提取结果"));
    name_row->addWidget(new QLabel(QStringLiteral("文件名:")));
    name_row->addWidget(output_name);
    layout->addLayout(name_row);

    btn_export = new QPushButton(QStringLiteral("导出Excel"));
    // Its colours, hover and pressed looks are the window style sheet's (by this name).
    btn_export->setObjectName(QStringLiteral("export_button"));
    connect(btn_export, &QPushButton::clicked, this, &MainWindow::export_excel);
    layout->addWidget(btn_export);

    // The fields, labels and buttons were created without a parent; setting the layout makes the
    // group their parent, and so their owner.
    group->setLayout(layout);
    return group;
}

void MainWindow::browse_output() {
    const QString folder = prompts->existing_directory(QStringLiteral("选择输出目录"), QString());
    // An empty answer keeps the folder already in the field. A chosen one is checked only when
    // export_excel runs.
    if (!folder.isEmpty()) {
        output_path->setText(folder);
    }
}

// Each check returns before anything has started. The plain refusals come before the two
// questions, so the user is not asked to confirm an export that could not go ahead anyway.
void MainWindow::export_excel() {
    if (refuse_while_running()) {
        return;
    }
    if (results.isEmpty()) {
        prompts->warning(QStringLiteral("提示"), QStringLiteral("请先提取数据"));
        return;
    }
    const QString folder = text::trim(output_path->text());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        prompts->warning(QStringLiteral("提示"), invalid_folder_text(folder));
        return;
    }
    // Exporting does not clear the mark, so each further export of the same stale results asks
    // again.
    if (results_stale &&
        !prompts->question(QStringLiteral("结果已过期"),
                           QStringLiteral("提取之后，文件列表或规则有了改动，这些结果已过期。\n"
                                          "仍要导出上次的提取结果吗？"),
                           QStringLiteral("仍然导出"), QStringLiteral("取消"))) {
        return;
    }
    // A blank name falls back to the field's initial text for this export only; the field itself
    // stays blank.
    QString name = text::trim(output_name->text());
    if (name.isEmpty()) {
        name = QStringLiteral("提取结果");
    }
    // "D:\out" and "a" give "D:\out\a.xlsx"; a root such as "D:\" already ends in a separator and
    // gives "D:\a.xlsx", not a doubled one.
    const QString output_file =
        folder + (ends_in_separator(folder) ? QString() : QString(QDir::separator())) + name +
        QStringLiteral(".xlsx");
    // Asked about the complete path, suffix included, so that the answer concerns the very file
    // that will be written.
    if (!may_write(output_file)) {
        return;
    }

    // The workbook is laid out and written on the run's thread from a copy of the results.
    auto outcome = std::make_shared<Result<ExportReport>>(ExportReport{});
    const QList<ExtractResult> exported = results;
    // The work fills the shared outcome and the finish step reads it only after the work has
    // ended, so it needs no lock. The work reports no progress, hence the busy bar.
    run_in_background(
        QStringLiteral("正在导出…"), true,
        [outcome, exported, output_file](const tasks::CancelToken& cancel) {
            // An exception becomes an ordinary failed outcome here, so it reaches report_export on
            // the window's thread like any other error.
            try {
                ExportOptions options;
                options.cancel = &cancel;
                *outcome = export_results(output_file, exported, options);
            } catch (const std::exception& e) {
                // The exception's text is in the local 8-bit encoding; an empty one is replaced so
                // that the message box has something to say.
                QString what = QString::fromLocal8Bit(e.what());
                *outcome =
                    Error{ErrorKind::Failed, what.isEmpty() ? QStringLiteral("导出失败") : what};
            }
        },
        [this, outcome, output_file](bool) { report_export(*outcome, output_file); });
}

// Runs after the status line has been put back, so the text set here is what remains. A cancelled
// export is also an error and a partly filled workbook also a success, so both are tested before
// the general cases.
void MainWindow::report_export(const Result<ExportReport>& outcome, const QString& output_file) {
    if (!outcome && outcome.error().kind == ErrorKind::Cancelled) {
        set_status(QStringLiteral("已取消导出，未写入文件"), COLOR_WARNING);
    } else if (outcome && outcome->unwritten > 0) {
        // Written, but a sheet could not hold every result: its last row says so, and so does
        // this.
        const QString full = workbook_full_message(outcome->unwritten);
        prompts->warning(QStringLiteral("导出成功"), QStringLiteral("文件已保存到:\n") +
                                                         output_file + QStringLiteral("\n\n") +
                                                         full);
        set_status(full, COLOR_WARNING);
    } else if (outcome) {
        prompts->information(QStringLiteral("导出成功"),
                             QStringLiteral("文件已保存到:\n") + output_file);
        set_status(QStringLiteral("导出成功"), COLOR_SUCCESS);
    } else {
        // The box gives the reason, while the status line keeps only the short verdict.
        prompts->warning(QStringLiteral("导出失败"), outcome.error().text);
        set_status(QStringLiteral("导出失败"), COLOR_ERROR);
    }
}

} // namespace velmora
