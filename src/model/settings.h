#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// Addresses of the outside services, kept in the settings file's section "sites" (which the
// rewrite of section "main" leaves alone) and overridable by environment variables.
struct Sites
{
    QString imdbUrl = QStringLiteral("https://www.imdb.com");          // REELKEEPER_IMDB_URL
    QString imdbLoginUrl = QStringLiteral("https://secure.imdb.com");  // REELKEEPER_IMDB_LOGIN_URL
    QString updateUrl;                                                 // REELKEEPER_UPDATE_URL

    // The values with the environment's overrides applied.
    Sites effective() const;
};

// Where movie data comes from: the movie site, or the index of the downloaded datasets.
enum class MovieDataSource { Site, Datasets, Last = Datasets };

// Section "datasets" of the settings file (left alone by the rewrite of section "main").
struct DatasetsSettings
{
    MovieDataSource source = MovieDataSource::Site;  // key "source": "site" or "datasets"
    QString folder;  // key "folder": where the downloaded ".tsv.gz" files are
    QString region;  // key "region": the region whose title a new movie gets ("CZ"); empty: none
};

// Every key of section "main" of "Reelkeeper.ini", with its default. Field order is the order
// in which the keys are written. Booleans are written "1"/"0".
// Choices kept in the settings file as their numbers (Last: the highest number read back).
enum class SortDirection { Ascending, Descending, Last = Descending };
enum class FilesOrder { SmallestFirst, LargestFirst, Last = LargestFirst };
enum class WindowShape { Normal, Maximised, Last = Maximised };
// Going to the row under a resting pointer: off, or after 250, 500 or 1000 ms.
enum class HoverJump { Off, After250Ms, After500Ms, After1000Ms, Last = After1000Ms };
// Movies whose files are gone at opening.
enum class MissingFiles { Keep, Ask, Remove, RemoveWithMovie, Last = RemoveWithMovie };
enum class RenameBy { Title, OriginalTitle, Last = OriginalTitle };

struct Settings
{
    QString list;
    QString lists;
    QString ignoredVersion;
    bool listSelection = true;
    SortDirection sort = SortDirection::Ascending;
    int sortColumn = 0;
    FilesOrder sortingFiles = FilesOrder::LargestFirst;
    bool prioritizePlayed = false;
    bool showPath = false;
    bool showSize = false;
    bool rememberPosition = false;
    int positionX = 0;  // written only with rememberPosition
    int positionY = 0;
    bool rememberSize = false;
    int sizeX = 1084;   // always written
    int sizeY = 728;    // written only with rememberSize
    WindowShape windowState = WindowShape::Normal;  // written only with rememberSize
    bool rememberFilters = true;
    bool rememberSort = true;
    int hdMovieMin = 2000;
    int hdSeriesMin = 1000;
    bool downloadMyRating = false;
    QString login;      // written only while a login is remembered (rememberLogin)
    // "password" is written empty: the password itself lives in the keyring.
    bool myRating = false;
    bool highlightOnHover = true;
    QString hoverRowColor = QStringLiteral("FCE4D0");
    HoverJump goToHoverRow = HoverJump::Off;
    QString clipboardTemplate = QStringLiteral("clipboard");  // key "template"
    bool autoSaveOnClose = true;
    bool autoSaveContinuously = true;
    int autoSaveAfter = 5;
    bool autoMarkSeen = true;
    bool originalTitle = false;
    bool seen = false;
    bool seenWithDate = false;
    bool columnAdded = false;
    int ageTo = 7;
    bool custom[3] = {false, false, false};
    QString customName[3] = {QStringLiteral("Custom 1"), QStringLiteral("Custom 2"),
                             QStringLiteral("Custom 3")};
    bool actorsWithPhotos = true;
    bool createBackups = true;
    bool challengeToRank = false;
    MissingFiles ifDoesntExist = MissingFiles::Keep;
    bool ifDoesntExistDriveCondition = false;
    int noteWidthChange = 0;
    bool ignoreRemoved = true;
    bool titleByFilename = false;
    bool onlySelectedGenres = false;
    bool allSelectedGenres = false;
    bool onlySelectedCountries = false;
    bool allSelectedCountries = false;
    bool printPicture = true;
    bool printActors = true;
    bool printStoryline = true;
    bool printPagination = true;
    RenameBy renameByTitle = RenameBy::Title;
    QString replaceTheColon = QStringLiteral(" - ");
    QString replaceTheSlash = QStringLiteral("-");
    bool renameFolder = false;
    QString renamingData;
    QString renamingLeave;

    // Not a key of its own: whether "login" and "password" are written at all.
    bool rememberLogin = false;
    // A password that an older file held in clear text under "password". It is read so that it
    // can be moved into the keyring, and never written back.
    QString legacyPassword;

    Sites sites;
    DatasetsSettings datasets;

    QStringList customNames() const { return {customName[0], customName[1], customName[2]}; }
    // The colour that hoverRowColor names (see SettingsFile::colorFromText).
    QColor hoverColor() const;
};

// Reading and writing "Reelkeeper.ini".
namespace SettingsFile {

QString defaultPath();  // "Reelkeeper.ini" in the data folder

// Reads the file; a missing file or key gives the defaults, and an integer or boolean key whose
// value is not a number gives its default. *existed tells whether the file was there (the
// first-run test).
Settings load(const QString &path, bool *existed = nullptr);

// Rewrites section "main" with every key in order (keys the program does not write disappear),
// keeps every other section as it was (among them "sites"), and writes through a temporary file
// renamed over path. False on failure; the previous file then stays as it was.
bool save(const QString &path, const Settings &settings);

// "hover_row_color" holds a Windows colour value in hexadecimal: blue, green, red from the left
// ("FCE4D0" is red 208, green 228, blue 252). Anything else, system-colour values (top byte set)
// included, gives the default colour.
QColor colorFromText(const QString &text);
// The 8-digit form that is written ("00FCE4D0").
QString colorToText(const QColor &color);

} // namespace SettingsFile
