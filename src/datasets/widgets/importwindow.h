#pragma once

#include "datasets/importjob.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class Prompter;

namespace datasets {

// "Importing the datasets": the file being read, the share done and "Cancel", while the import
// runs on its own thread. The window closes when the import ends; a failure is told through the
// prompter with the reason and that the previous index stays in use.
class ImportWindow : public QDialog
{
    Q_OBJECT
public:
    ImportWindow(const QString &folder, const QString &indexPath, Prompter &prompter,
                 QWidget *parent = nullptr);

    // How the import ended (after exec()).
    DatasetImport::Result result() const { return m_result; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;  // Escape and closing cancel

private:
    void ended(DatasetImport::Result result, const QString &error);

    QString m_folder;
    QString m_indexPath;
    Prompter &m_prompter;
    ImportJob m_job;
    QLabel *m_file = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_started = false;
    DatasetImport::Result m_result = DatasetImport::Result::Cancelled;
};

} // namespace datasets
