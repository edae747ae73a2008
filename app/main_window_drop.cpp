// Files and folders dropped onto the window, or named on its command line, go to the file list;
// the template and output folder fields take the one file or folder they name.

#include "main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>

#include "dropped_paths.h"
#include "export_group.h"
#include "field_drop.h"
#include "file_panel.h"
#include "results_panel.h"
#include "rule_panel.h"
#include "run_control.h"
#include "template_row.h"

namespace velmora {
namespace {

// A drop only ever copies: a source told "moved" may delete its files (Explorer does).
bool take_as_copy(QDropEvent* event) {
    const Qt::DropActions offered = event->possibleActions();
    if (offered.testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
    } else if (offered.testFlag(Qt::LinkAction)) {
        event->setDropAction(Qt::LinkAction);
    } else {
        return false;
    }
    event->accept();
    return true;
}

bool drag_carries_documents(const QDropEvent* event) {
    return event->mimeData() && carries_documents(*event->mimeData());
}

} // namespace

void MainWindow::route_file_drops_of_line_edits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->installEventFilter(this);
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // While a run goes on nothing is taken: the cursor says so over the whole window.
    if (runs_->busy() || !drag_carries_documents(event) || !take_as_copy(event)) {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (runs_->refuse_while_running() || !event->mimeData() || !take_as_copy(event)) {
        event->ignore();
        return;
    }
    const QStringList paths = dropped_paths(*event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // The drag source waits for this handler to return, so the work runs just after it.
    add_paths_soon(paths);
}

void MainWindow::add_paths_soon(const QStringList& paths) {
    // Loading many documents, or converting an old .doc, takes a while, and a box may follow.
    QMetaObject::invokeMethod(
        this, [this, paths] { files_->add_paths(paths); }, Qt::QueuedConnection);
}

FieldDrop* MainWindow::field_drop(const QObject* field, const QMimeData& dragged,
                                  QString* path) const {
    for (FieldDrop* panel : {static_cast<FieldDrop*>(&rules_->template_row()),
                             static_cast<FieldDrop*>(&results_->export_group())}) {
        *path = panel->field_takes(field, dragged);
        if (!path->isEmpty()) {
            return panel;
        }
    }
    return nullptr;
}

void MainWindow::add_command_line_paths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments.mid(1)) {
        if (!argument.isEmpty()) {
            paths << QFileInfo(argument).absoluteFilePath();
        }
    }
    // The window shows first; loading and any box about failed files follow.
    if (!paths.isEmpty()) {
        add_paths_soon(paths);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!qobject_cast<QLineEdit*>(watched)) {
            break;
        }
        if (runs_->busy()) {
            drop->ignore();
            return true;
        }
        // The template and output folder fields take the one file or folder they name.
        QString own;
        if (FieldDrop* panel =
                drop->mimeData() ? field_drop(watched, *drop->mimeData(), &own) : nullptr) {
            if (!take_as_copy(drop)) {
                drop->ignore();
            } else if (event->type() == QEvent::Drop) {
                panel->take_dropped(own);
            }
            return true;
        }
        if (!drag_carries_documents(drop)) {
            break;
        }
        if (event->type() == QEvent::Drop) {
            dropEvent(drop);
        } else if (!take_as_copy(drop)) {
            drop->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace velmora
