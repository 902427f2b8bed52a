/*
 * Builds the data source settings group and ties each control directly to the DatasetsSettings it
 * was given. Toggling the radio buttons, editing the folder or editing the region writes the
 * matching field at once, with no apply step. "Import now" checks the folder, runs the modal
 * ImportWindow and then rereads the index description into the info label. The constructor also
 * fills that label once at the start.
 */
#include "datasetsgroup.h"

#include "datasets/datasetindex.h"
#include "datasets/widgets/importwindow.h"

#include "model/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace datasets {

DatasetsGroup::DatasetsGroup(DatasetsSettings &settings, Prompter &prompter, const QString &indexPath,
                             QWidget *parent)
    : QGroupBox(QStringLiteral("Movie data source"), parent),
      m_settings(settings),
      m_prompter(prompter),
      m_indexPath(indexPath)
{
    setObjectName(QStringLiteral("movieDataSourceGroup"));
    m_site = new QRadioButton(QStringLiteral("The movie site"), this);
    m_site->setObjectName(QStringLiteral("dataSourceSiteRadio"));
    m_datasets = new QRadioButton(QStringLiteral("The datasets index (offline)"), this);
    m_datasets->setObjectName(QStringLiteral("dataSourceDatasetsRadio"));
    (settings.source == MovieDataSource::Datasets ? m_datasets : m_site)->setChecked(true);

    auto *folderLabel = new QLabel(QStringLiteral("Datasets folder:"), this);
    m_folder = new QLineEdit(settings.folder, this);
    m_folder->setObjectName(QStringLiteral("datasetsFolderEdit"));
    folderLabel->setBuddy(m_folder);
    auto *choose = new QPushButton(QStringLiteral("Choose"), this);
    choose->setObjectName(QStringLiteral("datasetsFolderButton"));
    auto *regionLabel = new QLabel(QStringLiteral("Title region:"), this);
    m_region = new QLineEdit(settings.region, this);
    m_region->setObjectName(QStringLiteral("titleRegionEdit"));
    m_region->setPlaceholderText(QStringLiteral("e.g. CZ"));
    m_region->setMaxLength(4);
    // Allows up to four letters, or none. The handler below stores the region upper-cased, so
    // typing "cz" saves "CZ".
    m_region->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,4}")), m_region));
    regionLabel->setBuddy(m_region);
    m_import = new QPushButton(QStringLiteral("Import now"), this);
    m_import->setObjectName(QStringLiteral("importNowButton"));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("indexInfoLabel"));
    m_info->setWordWrap(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_site, 0, 0, 1, 3);
    grid->addWidget(m_datasets, 1, 0, 1, 3);
    grid->addWidget(folderLabel, 2, 0);
    grid->addWidget(m_folder, 2, 1);
    grid->addWidget(choose, 2, 2);
    grid->addWidget(regionLabel, 3, 0);
    grid->addWidget(m_region, 3, 1);
    grid->addWidget(m_import, 3, 2);
    grid->addWidget(m_info, 4, 0, 1, 3);

    // Only m_site is connected. The two buttons are exclusive, so every switch toggles m_site, and
    // both directions arrive here.
    connect(m_site, &QRadioButton::toggled, this, [this](bool on) {
        m_settings.source = on ? MovieDataSource::Site : MovieDataSource::Datasets;
    });
    connect(m_folder, &QLineEdit::textChanged, this, [this](const QString &t) { m_settings.folder = t; });
    connect(m_region, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_settings.region = t.trimmed().toUpper(); });
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString folder = m_prompter.chooseFolder(QStringLiteral("Choose a folder"),
                                                       QStringLiteral("Choose the folder with the datasets:"));
        // An empty answer leaves the folder unchanged. setText also updates the settings through
        // the textChanged handler.
        if (!folder.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(folder));
    });
    connect(m_import, &QPushButton::clicked, this, &DatasetsGroup::importNow);
    refreshInfo();
}

// Checks for a missing index first, then for an error the info reports. Only then does it format
// the data date, import time, title count and file size in the user's locale.
QString DatasetsGroup::describeIndex(const QString &indexPath)
{
    const IndexInfo info = DatasetIndex::info(indexPath);
    if (!info.exists)
        return QStringLiteral("No index yet: choose the folder with the downloaded .tsv.gz files and "
                              "press \"Import now\".");
    if (!info.error.isEmpty())
        return info.error;
    const QLocale locale;
    return QStringLiteral("Index of %1 (imported %2): %3 titles, %4.")
        .arg(locale.toString(info.dataDate.toLocalTime().date(), QLocale::ShortFormat),
             locale.toString(info.imported.toLocalTime(), QLocale::ShortFormat),
             locale.toString(info.titles), locale.formattedDataSize(info.bytes));
}

void DatasetsGroup::refreshInfo()
{
    m_info->setText(describeIndex(m_indexPath));
}

void DatasetsGroup::importNow()
{
    const QString folder = m_folder->text().trimmed();
    // The trimmed text is checked, so a folder made only of spaces counts as not chosen.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_prompter.inform(QStringLiteral("Importing the datasets"),
                          folder.isEmpty() ? QStringLiteral("Choose the folder with the downloaded datasets first.")
                                           : QStringLiteral("Folder does not exist."),
                          Prompter::Icon::Error);
        return;
    }
    // exec() returns only when the window closes, which happens in ended() after the job has
    // finished. refreshInfo() therefore reads the index as the import left it.
    ImportWindow window(folder, m_indexPath, m_prompter, this);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
    refreshInfo();
}

} // namespace datasets
