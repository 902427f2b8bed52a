#pragma once

#include "model/settings.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Prompter;

namespace datasets {

// The settings window's "Movie data source" group: the movie site or the datasets index, the
// folder of the downloaded files, the preferred title region, "Import now", and the index's date
// and size. It edits the settings' datasets section in place. Controls by objectName:
// "dataSourceSiteRadio", "dataSourceDatasetsRadio", "datasetsFolderEdit", "datasetsFolderButton",
// "titleRegionEdit", "importNowButton", "indexInfoLabel".
class DatasetsGroup : public QGroupBox
{
    Q_OBJECT
public:
    DatasetsGroup(DatasetsSettings &settings, Prompter &prompter, const QString &indexPath,
                  QWidget *parent = nullptr);

    // "Import now" as the button runs it: imports the folder with the progress window.
    void importNow();
    // The index's state as the label shows it.
    static QString describeIndex(const QString &indexPath);

private:
    void refreshInfo();

    DatasetsSettings &m_settings;
    Prompter &m_prompter;
    QString m_indexPath;
    QRadioButton *m_site = nullptr;
    QRadioButton *m_datasets = nullptr;
    QLineEdit *m_folder = nullptr;
    QLineEdit *m_region = nullptr;
    QPushButton *m_import = nullptr;
    QLabel *m_info = nullptr;
};

} // namespace datasets
