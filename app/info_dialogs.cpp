/*
 * Shows the About and Help dialogs, each built on the stack, filled from the texts in help_text
 * and run until the user closes it. The widgets made with new pass to the dialog through its
 * layouts and are destroyed with it when the function returns, so no state outlives a call.
 */
#include "info_dialogs.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app_info.h"
#include "help_text.h"
#include "ui_style.h"

namespace velmora {
namespace {

// The label has no parent yet; the caller must add it to a layout, which hands it to the dialog.
QLabel* centred_label(const QString& text, const QString& style) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace

void show_about_dialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("关于 Velmora"));
    dialog.setFixedSize(450, 350);
    // Drops the "?" button from the title bar and keeps the other flags. It is done before exec()
    // because changing the flags hides a window already shown.
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(centred_label(
        QStringLiteral("Velmora"),
        QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(COLOR_PRIMARY)));
    layout->addWidget(centred_label(QStringLiteral("版本：%1").arg(app_version()),
                                    QStringLiteral("color: #666; margin-top: 5px;")));

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    auto* intro = new QTextEdit;
    intro->setReadOnly(true);
    intro->setStyleSheet(QStringLiteral("border: none; background: transparent; font-size: 13px;"));
    // Leaves room in the fixed height of 350 for the labels around it; a longer introduction
    // scrolls inside the box.
    intro->setMaximumHeight(180);
    intro->setHtml(about_intro_html());
    layout->addWidget(intro);

    // Escaped because the address lands in an attribute, where a quote would end it. One arg call
    // fills both places, so an escape such as %2F in the address is not taken for %2.
    auto* link = centred_label(
        QStringLiteral(
            "<a href=\"%1\" style=\"color: %2; text-decoration: none;\">访问Ostrel官网 →</a>")
            .arg(website_address().toHtmlEscaped(), COLOR_PRIMARY),
        QStringLiteral("margin-top: 10px;"));
    link->setTextFormat(Qt::RichText);
    // The label opens the browser itself, without going through Prompts as the menu's website
    // action does.
    link->setOpenExternalLinks(true);
    layout->addWidget(link);

    layout->addWidget(
        centred_label(QStringLiteral("Copyright © Calderin. 保留所有权利。"),
                      QStringLiteral("color: #999; font-size: 11px; margin-top: 10px;")));
    dialog.exec();
}

void show_help_dialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("使用教程"));
    dialog.setMinimumSize(600, 450);
    dialog.setMaximumSize(700, 500);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea;
    // Lets the label follow the viewport's width, so its text wraps anew on resizing; with the
    // horizontal bar off, anything wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* text = new QLabel(tutorial_html());
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("padding: 15px; background-color: white;"));
    scroll->setWidget(text);
    layout->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("关闭"));
    close->setStyleSheet(QStringLiteral("background-color: %1; color: white; padding: 8px 30px; "
                                        "border-radius: 4px; font-size: 13px;")
                             .arg(COLOR_PRIMARY));
    // accept() ends the exec() below. The stretches on both sides keep the button centred.
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    dialog.exec();
}

} // namespace velmora
