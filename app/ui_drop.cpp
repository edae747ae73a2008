// Files and folders dropped onto the window, or named on its command line, go to the file list;
// the template and output folder fields take the one file or folder they name.

#include "ui_main.h"

#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>

#include "dropped_paths.h"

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
    if (run->busy() || !drag_carries_documents(event) || !take_as_copy(event)) {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (refuse_while_running() || !event->mimeData() || !take_as_copy(event)) {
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
        this, [this, paths] { add_dropped_paths(paths); }, Qt::QueuedConnection);
}

QString MainWindow::taken_by_field(const QObject* field, const QMimeData& dragged) const {
    if (field == template_path) {
        return dropped_word_file(dragged);
    }
    if (field == output_path) {
        return dropped_folder(dragged);
    }
    return QString();
}

void MainWindow::fill_field(QObject* field, const QString& path) {
    if (field == output_path) {
        output_path->setText(QDir::toNativeSeparators(path));
    } else if (field == template_path) {
        // Loading the template may ask and inform: after the drag source has been let go.
        QMetaObject::invokeMethod(
            this, [this, path] { choose_template(path); }, Qt::QueuedConnection);
    }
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
        if (run->busy()) {
            drop->ignore();
            return true;
        }
        // The template and output folder fields take the one file or folder they name.
        const QString own =
            drop->mimeData() ? taken_by_field(watched, *drop->mimeData()) : QString();
        if (!own.isEmpty()) {
            if (!take_as_copy(drop)) {
                drop->ignore();
            } else if (event->type() == QEvent::Drop) {
                fill_field(watched, own);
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
