#include "ui_style.h"

#include <QStringList>
#include <QtGlobal>

// The images live in the program; a static library's resources are brought in by name.
static void init_style_images() {
    Q_INIT_RESOURCE(style);
}

namespace velmora {
namespace {

const QLatin1String kImages(":/velmora/style/");

// A coloured button of the window (found by its object name): its colour, a darker one under
// the mouse, darker still while pressed, and grey with grey text while disabled, so that a
// disabled button never looks clickable.
QString coloured_button(const char* name, const QString& colour, const char* hover,
                        const char* pressed, const QString& extra = QString()) {
    const QString id = QStringLiteral("QPushButton#") + QLatin1String(name);
    return QStringLiteral("%1 { background-color: %2; %3}\n"
                          "%1:hover { background-color: %4; }\n"
                          "%1:pressed { background-color: %5; }\n"
                          "%1:disabled { background-color: #D5D8DC; color: #8A9199; }")
        .arg(id, colour, extra, QLatin1String(hover), QLatin1String(pressed));
}

} // namespace

QLatin1String colour_of(Tone tone) {
    switch (tone) {
    case Tone::Success:
        return COLOR_SUCCESS;
    case Tone::Working:
        return COLOR_PRIMARY;
    case Tone::Warning:
        return COLOR_WARNING;
    case Tone::Error:
        return COLOR_ERROR;
    }
    return COLOR_SUCCESS;
}

QString window_style_sheet() {
    init_style_images();
    const QString border = QStringLiteral("1px solid ") + COLOR_BORDER;
    // Each rule on its own line; the order is the order in which the rules are meant to apply.
    const QStringList rules = {
        QStringLiteral("QWidget { font-family: \"微软雅黑\"; font-size: 12px; "
                       "background-color: %1; }")
            .arg(COLOR_BG),
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                       "padding: 8px 16px; border-radius: 4px; min-height: 32px; }")
            .arg(COLOR_PRIMARY),
        QStringLiteral("QPushButton:hover { background-color: #2471A3; }"),
        QStringLiteral("QPushButton:pressed { background-color: #1A5276; }"),
        QStringLiteral("QPushButton:disabled { background-color: #BDC3C7; }"),
        coloured_button("extract_button", COLOR_SUCCESS, "#229954", "#1E8449"),
        coloured_button("export_button", COLOR_PRIMARY, "#2471A3", "#1A5276"),
        coloured_button("help_button", COLOR_WARNING, "#D68910", "#B9770E",
                        QStringLiteral("padding: 6px 12px; min-height: 28px; font-size: 11px; ")),
        coloured_button("cancel_button", COLOR_ERROR, "#CB4335", "#B03A2E",
                        QStringLiteral("padding: 1px 14px; min-height: 16px; ")),
        QStringLiteral("QGroupBox { border: %1; border-radius: 4px; margin-top: 8px; "
                       "padding-top: 8px; font-weight: bold; }")
            .arg(border),
        QStringLiteral("QGroupBox::title { subcontrol-origin: margin; left: 10px; "
                       "padding: 0 5px; }"),
        QStringLiteral("QListWidget { border: %1; background: white; }").arg(border),
        QStringLiteral("QTableWidget { border: %1; background: white; }").arg(border),
        QStringLiteral("QLineEdit, QSpinBox, QComboBox { border: %1; padding: 4px; "
                       "border-radius: 3px; }")
            .arg(border),
        // Where the keyboard is, in every kind of field, list and button: a frame in the
        // window's colour, as wide as the border plus padding it replaces, so nothing moves.
        QStringLiteral("QLineEdit:focus, QSpinBox:focus, QComboBox:focus { border: 2px solid %1; "
                       "padding: 3px; }")
            .arg(COLOR_PRIMARY),
        QStringLiteral("QListWidget:focus, QTableWidget:focus, QTreeWidget:focus { "
                       "border: 2px solid %1; }")
            .arg(COLOR_PRIMARY),
        QStringLiteral("QPushButton:focus { border: 2px solid #F5B041; padding: 6px 14px; }"),
        // A styled box no longer draws the platform's arrows: each button and arrow is drawn
        // here, the arrows from the images of style.qrc.
        QStringLiteral("QSpinBox { padding-right: 20px; }"),
        QStringLiteral("QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: border; "
                       "width: 18px; border-left: %1; background-color: white; }")
            .arg(border),
        QStringLiteral("QSpinBox::up-button { subcontrol-position: top right; "
                       "border-bottom: %1; border-top-right-radius: 3px; }")
            .arg(border),
        QStringLiteral("QSpinBox::down-button { subcontrol-position: bottom right; "
                       "border-bottom-right-radius: 3px; }"),
        QStringLiteral("QSpinBox::up-button:hover, QSpinBox::down-button:hover, "
                       "QComboBox::drop-down:hover { background-color: #E8F1F6; }"),
        QStringLiteral("QSpinBox::up-button:pressed, QSpinBox::down-button:pressed { "
                       "background-color: #D0E3EE; }"),
        QStringLiteral(
            "QSpinBox::up-arrow { image: url(%1arrow-up.xpm); width: 9px; height: 5px; }")
            .arg(kImages),
        QStringLiteral("QSpinBox::up-arrow:disabled, QSpinBox::up-arrow:off { "
                       "image: url(%1arrow-up-disabled.xpm); }")
            .arg(kImages),
        QStringLiteral("QSpinBox::down-arrow, QComboBox::down-arrow { "
                       "image: url(%1arrow-down.xpm); width: 9px; height: 5px; }")
            .arg(kImages),
        QStringLiteral("QSpinBox::down-arrow:disabled, QSpinBox::down-arrow:off, "
                       "QComboBox::down-arrow:disabled { image: url(%1arrow-down-disabled.xpm); }")
            .arg(kImages),
        QStringLiteral("QComboBox::drop-down { subcontrol-origin: border; "
                       "subcontrol-position: top right; width: 22px; border-left: %1; "
                       "background-color: white; border-top-right-radius: 3px; "
                       "border-bottom-right-radius: 3px; }")
            .arg(border),
        // The open list drops below the box, as long as its entries: laid over the box, Qt sizes
        // it before the sheet's item height reaches the entries, and cuts the last one.
        QStringLiteral("QComboBox { combobox-popup: 0; }"),
        // The open list: white, its highlighted entry in the window's blue with white text.
        QStringLiteral("QComboBox QAbstractItemView { background-color: white; border: %1; "
                       "selection-background-color: %2; selection-color: white; outline: 0; }")
            .arg(border, COLOR_PRIMARY),
        QStringLiteral("QComboBox QAbstractItemView::item { min-height: 26px; padding-left: 6px; "
                       "border: none; }"),
        QStringLiteral("QComboBox QAbstractItemView::item:selected { background-color: %1; "
                       "color: white; padding-left: 6px; border: none; }")
            .arg(COLOR_PRIMARY),
        QStringLiteral("QRadioButton { spacing: 8px; }"),
        QStringLiteral("QTextBrowser { border: %1; background: white; }").arg(border),
        QStringLiteral("QProgressBar { border: %1; border-radius: 4px; text-align: center; }")
            .arg(border),
        QStringLiteral("QMenuBar { background-color: white; border-bottom: %1; }").arg(border),
        QStringLiteral("QMenuBar::item { padding: 6px 12px; background: transparent; }"),
        QStringLiteral("QMenuBar::item:selected { background-color: %1; color: white; }")
            .arg(COLOR_PRIMARY),
        QStringLiteral("QMenu { background-color: white; border: %1; }").arg(border),
        QStringLiteral("QMenu::item { padding: 6px 24px; }"),
        QStringLiteral("QMenu::item:selected { background-color: %1; color: white; }")
            .arg(COLOR_PRIMARY),
        QStringLiteral("QScrollArea { background-color: %1; border: none; }").arg(COLOR_BG),
        QStringLiteral("QScrollBar:vertical { width: 12px; background-color: #f1f1f1; }"),
        QStringLiteral("QScrollBar::handle:vertical { background-color: #c1c1c1; "
                       "border-radius: 6px; min-height: 20px; }"),
        QStringLiteral("QScrollBar::handle:vertical:hover { background-color: #a1a1a1; }"),
    };
    return rules.join(QLatin1Char('\n'));
}

} // namespace velmora
