#include "ui_style.h"

#include <QStringList>

#include "ui_main.h"

namespace velmora {

QString window_style_sheet() {
    using W = MainWindow;
    const QString border = QStringLiteral("1px solid ") + W::COLOR_BORDER;
    // Each rule on its own line; the order is the order in which the rules are meant to apply.
    const QStringList rules = {
        QStringLiteral("QWidget { font-family: \"微软雅黑\"; font-size: 12px; "
                       "background-color: %1; }")
            .arg(W::COLOR_BG),
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                       "padding: 8px 16px; border-radius: 4px; min-height: 32px; }")
            .arg(W::COLOR_PRIMARY),
        QStringLiteral("QPushButton:hover { background-color: #2471A3; }"),
        QStringLiteral("QPushButton:pressed { background-color: #1A5276; }"),
        QStringLiteral("QPushButton:disabled { background-color: #BDC3C7; }"),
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
        QStringLiteral("QRadioButton { spacing: 8px; }"),
        QStringLiteral("QTextBrowser { border: %1; background: white; }").arg(border),
        QStringLiteral("QProgressBar { border: %1; border-radius: 4px; text-align: center; }")
            .arg(border),
        QStringLiteral("QMenuBar { background-color: white; border-bottom: %1; }").arg(border),
        QStringLiteral("QMenuBar::item { padding: 6px 12px; background: transparent; }"),
        QStringLiteral("QMenuBar::item:selected { background-color: %1; color: white; }")
            .arg(W::COLOR_PRIMARY),
        QStringLiteral("QMenu { background-color: white; border: %1; }").arg(border),
        QStringLiteral("QMenu::item { padding: 6px 24px; }"),
        QStringLiteral("QMenu::item:selected { background-color: %1; color: white; }")
            .arg(W::COLOR_PRIMARY),
        QStringLiteral("QScrollArea { background-color: %1; border: none; }").arg(W::COLOR_BG),
        QStringLiteral("QScrollBar:vertical { width: 12px; background-color: #f1f1f1; }"),
        QStringLiteral("QScrollBar::handle:vertical { background-color: #c1c1c1; "
                       "border-radius: 6px; min-height: 20px; }"),
        QStringLiteral("QScrollBar::handle:vertical:hover { background-color: #a1a1a1; }"),
    };
    return rules.join(QLatin1Char('\n'));
}

} // namespace velmora
