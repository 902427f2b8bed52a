/*
 * Implements the prompter with Qt message boxes and file dialogs. Each public method puts its
 * dialog inside onGuiThread. On the application's thread, or when there is no application object,
 * the dialog runs directly. On any other thread the caller blocks until the application thread has
 * run it and stored the result. Yes/no questions and plain messages go through ask, which sets the
 * default button, while showMessage uses the program's MessageBox. qtFilter and defaultSuffix turn
 * the "|"-separated filter into Qt's filter string and the save suffix.
 */
#include "widgetprompter.h"

#include "messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

#include <type_traits>

namespace {

// Runs f on the user-interface thread and hands its result back to the calling thread.
template <typename F>
auto onGuiThread(F f) -> decltype(f())
{
    using Result = decltype(f());
    // Running f directly here is required: a blocking queued call to the thread that is already
    // running would wait for itself forever.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
    } else {
        // Result must be default-constructible. Capturing it by reference is sound because
        // BlockingQueuedConnection returns only after the lambda has run.
        Result result{};
        QMetaObject::invokeMethod(app, [&result, &f] { result = f(); },
                                  Qt::BlockingQueuedConnection);
        return result;
    }
}

QMessageBox::Icon messageIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Error: return QMessageBox::Critical;
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Question: return QMessageBox::Question;
    }
    // Any icon value not handled in the switch shows no icon.
    return QMessageBox::NoIcon;
}

// The first button is the default, as in the questions' original form, whatever order the
// desktop's button layout shows them in.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec returns the clicked standard button's value, which is cast back to StandardButton here.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

WidgetPrompter::WidgetPrompter(QWidget *parent) : m_parent(parent) {}

bool WidgetPrompter::askYesNo(const QString &caption, const QString &text, Icon icon)
{
    // Only Yes yields true; any other result yields false.
    return onGuiThread([&] {
        return ask(m_parent, messageIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes)
               == QMessageBox::Yes;
    });
}

Prompter::Answer WidgetPrompter::askYesNoCancel(const QString &caption, const QString &text,
                                                Icon icon)
{
    return onGuiThread([&] {
        switch (ask(m_parent, messageIcon(icon), caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        // Cancel, and any result other than Yes or No, maps to Cancel.
        default: return Answer::Cancel;
        }
    });
}

Prompter::Answer WidgetPrompter::askAbortRetryIgnore(const QString &caption, const QString &text)
{
    return onGuiThread([&] {
        switch (ask(m_parent, QMessageBox::Critical, caption, text,
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
                    QMessageBox::Abort)) {
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Ignore: return Answer::Ignore;
        // Abort, and any result other than Retry or Ignore, maps to Abort.
        default: return Answer::Abort;
        }
    });
}

int WidgetPrompter::showMessage(const QString &caption, const QString &text, int defaultIndex,
                                const QStringList &buttons, Icon icon)
{
    return onGuiThread([&] {
        return MessageBox::ask(m_parent, caption, text, defaultIndex, buttons, icon);
    });
}

void WidgetPrompter::inform(const QString &caption, const QString &text, Icon icon)
{
    // The lambda returns nothing, so onGuiThread takes its void branch and returns nothing either.
    onGuiThread([&] {
        ask(m_parent, messageIcon(icon), caption, text, QMessageBox::Ok, QMessageBox::Ok);
    });
}

QString WidgetPrompter::chooseSaveFile(const QString &folder, const QString &fileName,
                                       const QString &filter)
{
    return onGuiThread([&] {
        QFileDialog dialog(m_parent, QString(), folder, qtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix(filter));
        // The caller asks its own overwrite question, once.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A bare name is joined to the folder so the dialog opens with it preselected: folder
        // "C:/out" and name "list.xls" select "C:/out/list.xls".
        if (!fileName.isEmpty())
            dialog.selectFile(folder.isEmpty() ? fileName : QDir(folder).filePath(fileName));
        // Cancelling, or accepting with no file selected, returns an empty string.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    });
}

QString WidgetPrompter::chooseOpenFile(const QString &folder, const QString &filter)
{
    return onGuiThread([&] {
        // A cancelled dialog returns an empty string.
        return QFileDialog::getOpenFileName(m_parent, QString(), folder, qtFilter(filter));
    });
}

QString WidgetPrompter::chooseFolder(const QString &caption, const QString &text)
{
    return chooseFolderFrom(caption, text, QString());
}

QString WidgetPrompter::chooseFolderFrom(const QString &caption, const QString &text, const QString &start)
{
    return onGuiThread([&] {
        QFileDialog dialog(m_parent, caption);
        // start is used only when it names an existing folder; otherwise the dialog picks its own
        // starting folder.
        if (!start.isEmpty() && QFileInfo(start).isDir())
            dialog.setDirectory(start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // The prompt has no place of its own in a folder dialog; the non-native dialog shows it
        // over the folder box.
        if (!text.isEmpty())
            dialog.setLabelText(QFileDialog::LookIn, text);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    });
}

QString WidgetPrompter::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Walks the parts in pairs: i is a description and i + 1 its masks, and a final description
    // without masks is dropped. "Excel|*.xls;*.xlsx" gives "Excel (*.xls *.xlsx)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList masks = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        out << parts.at(i) + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

QString WidgetPrompter::defaultSuffix(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2)
        return {};
    // Only the first mask of the first pair counts: "Text|*.txt;*.csv" gives "txt".
    const QString mask = parts.at(1).section(u';', 0, 0).trimmed();
    if (!mask.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = mask.mid(2);
    // A wildcard after "*." means there is no single suffix: "*.*" gives an empty string, so
    // nothing is appended.
    if (suffix.isEmpty() || suffix.contains(u'*') || suffix.contains(u'?'))
        return {};
    return suffix;
}
