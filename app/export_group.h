#pragma once
// "导出设置" at the bottom of the results panel: the output folder and file name, the size the
// workbook stores pictures at ("图片尺寸"), and "导出Excel", which writes the session's results to
// a workbook there.

#include <QGroupBox>
#include <QString>

#include "field_drop.h"
#include "result.h"
#include "ui_style.h"

class QComboBox;
class QLineEdit;

namespace velmora {

struct ExportReport;
class Prompts;
class RunControl;
class Session;

class ExportGroup : public QGroupBox, public FieldDrop {
    Q_OBJECT

public:
    ExportGroup(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent = nullptr);

    // The two fields as the user typed them.
    QString folder_text() const;
    void set_folder_text(const QString& text);
    QString name_text() const;
    void set_name_text(const QString& text);
    // The long side the workbook's pictures are stored at (ExportOptions::picture_size), as
    // chosen in "图片尺寸"; set_picture_size chooses the entry of that size, if there is one.
    int picture_size() const;
    void set_picture_size(int picture_size);

    // The folder field takes a drag of one folder.
    QString field_takes(const QObject* field, const QMimeData& dragged) const override;
    void take_dropped(const QString& path) override;

public slots:
    void browse_output();
    void export_excel();

signals:
    void says(const QString& text, velmora::Tone tone);

private:
    // The end of an export: what was written, or why nothing was.
    void report_export(const Result<ExportReport>& outcome, const QString& output_file);
    // Asks before creating a missing output folder, and says so when it cannot be made; true
    // once the folder is there.
    bool create_folder(const QString& folder);
    // "导出成功" with "打开文件" and "打开所在文件夹", which hand the workbook or its folder to
    // the desktop.
    void offer_to_open(const QString& output_file);

    Session& session_;
    Prompts& prompts_;
    RunControl& runs_;
    QLineEdit* folder_field_ = nullptr;
    QLineEdit* name_field_ = nullptr;
    QComboBox* picture_size_box_ = nullptr;
};

} // namespace velmora
