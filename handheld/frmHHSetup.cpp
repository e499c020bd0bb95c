/*
 * The handheld setup screen. It shows the handheld type and sync folder held in the lkp globals,
 * offers the mounted volumes in a drive list and the chosen volume's folders in a tree, and writes
 * the configuration on Save. Picking a type changes lkp.HHType at once. The lists and the text box
 * feed one another through change handlers. showing_ silences those handlers while code positions
 * the lists itself. inSight_ keeps the configured folder scrolled into view while the file system
 * model fills in the background.
 */
#include "handheld/frmHHSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "handheld/SyncPDARun.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/FileReplacement.h"
#include "platform/TextFile.h"
#include "shell/Forms.h"
#include "shell/LKP_Globals.h"
#include "shell/ShellForms.h"

namespace {

// Title of every message box raised on the save path, whether a refused folder or the save result.
const QString ConfigTitle = QStringLiteral("Handheld Configuration");

// A function-local static, so the replaceable source exists before any caller needs it; it starts
// empty, which makes volumes() read the real mounts.
std::function<QList<frmHHSetup::Volume>()>& volumeSourceSlot() {
    static std::function<QList<frmHHSetup::Volume>()> source;
    return source;
}

// Volumes that are invalid or not ready are skipped. A display name equal to the root path is
// dropped so the drive list shows the root once rather than "/ [/]". Sorting by root path gives a
// stable order whatever order the system reports.
QList<frmHHSetup::Volume> mountedVolumes() {
    QList<frmHHSetup::Volume> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = v.rootPath();
        QString name = v.displayName();
        if (name == root)
            name.clear();
        out.append({root, name});
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.rootPath < b.rootPath; });
    return out;
}

// The characters of a folder name that the configuration file cannot hold, each once, in order:
// those Windows-1252 has no byte for, and control characters such as a line break, which would
// split the setting's line. Control characters are named by their code (U+000A).
QString charactersTheFileCannotHold(const QString& text) {
    QStringList out;
    // Working in UCS-4 judges a character outside the Basic Multilingual Plane as one character,
    // not as two surrogate halves that would each fail alone.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const bool control = c < 0x20 || c == 0x7F;
        // A character is storable when encoding it to Windows-1252 and decoding it gives it back
        // unchanged; a character with no byte comes back altered and is reported.
        if (!control && Cp1252::decode(Cp1252::encode(one)) == one)
            continue;
        // Control characters are shown by code, zero-padded to four hex digits and upper-cased: a
        // line break 0x0A becomes "U+000A", and 0x7F becomes "U+007F".
        const QString shown =
            control ? QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper() : one;
        if (!out.contains(shown))
            out << shown;
    }
    // An empty result means every character can be stored, which folderCanBeStored takes as
    // acceptance.
    return out.join(QLatin1Char(' '));
}

// A Palm's folder that is the import's own work folder, or lies inside it, is refused with a box
// that says why: the import would copy the handheld's files onto themselves.
bool palmFolderRefused(const QString& folder) {
    // Only a Palm is checked; an empty clash text means the folder is acceptable.
    const QString clash =
        lkp.HHType == QLatin1String("Palm") ? SyncPDARun::palmFolderClash(folder) : QString();
    if (clash.isEmpty())
        return false;
    msgBox(clash + QStringLiteral("\nPlease choose or type another folder."), MsgButtons::OK,
           MsgIcon::Exclamation, ConfigTitle);
    return true;
}

}  // namespace

frmHHSetup::frmHHSetup() : Screen(QStringLiteral("frmHHSetup")) {
    setWindowTitle(QStringLiteral("Lanekeep - Handheld Setup"));
    buildControls();
    buildMenus();
}

void frmHHSetup::setVolumeSource(std::function<QList<Volume>()> source) {
    volumeSourceSlot() = std::move(source);
}

QList<frmHHSetup::Volume> frmHHSetup::volumes() {
    // An empty std::function tests false, so without an override the mounted volumes are read
    // afresh on each call.
    return volumeSourceSlot() ? volumeSourceSlot()() : mountedVolumes();
}

void frmHHSetup::buildControls() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(16, 10, 16, 16);
    outer->setSpacing(10);

    lblTitle = Forms::title(central, "lblTitle", "Handheld Setup");
    imgLogo = Forms::logo(central, "imgLogo");
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    titleRow->addWidget(imgLogo);
    outer->addLayout(titleRow);

    fraHHType = new QGroupBox(QStringLiteral("Handheld Type"), central);
    fraHHType->setObjectName(QStringLiteral("fraHHType"));
    auto* typeRow = new QHBoxLayout(fraHHType);
    const char* const captions[2] = {"Palm Pilot", "Pocket PC"};
    const char* const tips[2] = {"Choose this if your handheld runs Palm OS",
                                 "Choose this if your handheld is a Pocket PC"};
    for (int i = 0; i < 2; ++i) {
        optHHType[i] = Forms::option(fraHHType, "optHHType", captions[i], tips[i]);
        optHHType[i]->setProperty("index", i);
        // Each button's lambda captures its own index, so one handler serves both.
        connect(optHHType[i], &QRadioButton::clicked, this, [this, i] { optHHType_Click(i); });
        typeRow->addWidget(optHHType[i]);
    }
    typeRow->addStretch();
    outer->addWidget(fraHHType);

    fraHHDir = new QGroupBox(QStringLiteral("Synchronization Directory"), central);
    fraHHDir->setObjectName(QStringLiteral("fraHHDir"));
    auto* dirGrid = new QGridLayout(fraHHDir);
    dirGrid->setVerticalSpacing(6);
    txtHHDir = Forms::box(fraHHDir, "txtHHDir",
                          "The folder in which your handheld's desktop software exchanges files "
                          "with Lanekeep");
    lblDir = Forms::label(fraHHDir, "lblDir", "Sync Directory:", txtHHDir);
    drvHHDir = new QComboBox(fraHHDir);
    drvHHDir->setObjectName(QStringLiteral("drvHHDir"));
    drvHHDir->setToolTip(QStringLiteral("Choose the drive that holds the folder"));
    lblSelDrive = Forms::label(fraHHDir, "lblSelDrive", "Select Drive:", drvHHDir);
    // Only folders and drives are listed, without "." and "..". Read-only mode keeps the tree from
    // renaming or moving anything.
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    dirHHDir = new QTreeView(fraHHDir);
    dirHHDir->setObjectName(QStringLiteral("dirHHDir"));
    dirHHDir->setToolTip(QStringLiteral("Choose the folder"));
    dirHHDir->setModel(folders_);
    // Only the name column stays visible; the model's other columns (size, type, date) are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        dirHHDir->hideColumn(column);
    dirHHDir->setHeaderHidden(true);
    dirHHDir->setMinimumSize(340, 200);
    lblSelDir = Forms::label(fraHHDir, "lblSelDir", "Select Folder:", dirHHDir);
    dirGrid->addWidget(lblDir, 0, 0);
    dirGrid->addWidget(txtHHDir, 0, 1);
    dirGrid->addWidget(lblSelDrive, 1, 0);
    dirGrid->addWidget(drvHHDir, 1, 1);
    dirGrid->addWidget(lblSelDir, 2, 0, Qt::AlignTop);
    dirGrid->addWidget(dirHHDir, 2, 1);
    dirGrid->setColumnStretch(1, 1);
    outer->addWidget(fraHHDir, 1);

    cmdSaveChg = Forms::button(central, "cmdSaveChg", "&Save",
                               "Save the handheld type and synchronization folder");
    cmdMain = Forms::button(central, "cmdMain", "&Main Menu", "Return to the main menu");
    cmdExit = Forms::button(central, "cmdExit", "E&xit", "Exit Lanekeep");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdSaveChg, cmdMain, cmdExit})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    setCentralWidget(central);

    // Filling the drive list and setting its index from code also emit this signal. The guard
    // stops that from overwriting the text box with a volume root.
    connect(drvHHDir, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_)
            drvHHDir_Change();
    });
    // A current-item change made by the user stops the list from jumping back to the configured
    // folder. Changes made under showing_ keep it, so showFolder's own setCurrentIndex does not
    // clear what it just set.
    connect(dirHHDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!showing_) {
            inSight_.clear();
            dirHHDir_Change();
        }
    });
    // The folders are read in the background and sorted as they come, which moves the shown
    // folder out of sight; it is brought back until the user moves in the list himself.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, &frmHHSetup::keepFolderInSight);
    connect(folders_, &QAbstractItemModel::layoutChanged, this, &frmHHSetup::keepFolderInSight);
    connect(folders_, &QAbstractItemModel::rowsInserted, this, &frmHHSetup::keepFolderInSight);
    // actionTriggered fires for the user's use of the scroll bar, not for scrollTo, so only the
    // user's scrolling ends the following.
    connect(dirHHDir->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { inSight_.clear(); });
    // The view receives key presses, but mouse presses and wheel turns reach its viewport, so both
    // are filtered.
    dirHHDir->installEventFilter(this);
    dirHHDir->viewport()->installEventFilter(this);
    // Any text change enables Save, including changes written by the lists; showSettings sets the
    // final state after its own text change.
    connect(txtHHDir, &QLineEdit::textChanged, this, &frmHHSetup::txtHHDir_Change);
    connect(cmdSaveChg, &QPushButton::clicked, this, &frmHHSetup::cmdSaveChg_Click);
    connect(cmdMain, &QPushButton::clicked, this, &frmHHSetup::cmdMain_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmHHSetup::cmdExit_Click);

    Forms::tabOrder(
        {optHHType[0], optHHType[1], txtHHDir, drvHHDir, dirHHDir, cmdSaveChg, cmdMain, cmdExit});
}

void frmHHSetup::buildMenus() {
    mnuHHSetupFile =
        ShellForms::menu(this, nullptr, QStringLiteral("&File"), QStringLiteral("mnuHHSetupFile"));
    mnuHHSetupSave =
        ShellForms::item(this, mnuHHSetupFile, QStringLiteral("&Save"),
                         QStringLiteral("mnuHHSetupSave"), &frmHHSetup::mnuHHSetupSave_Click);
    mnuHHSetupMain =
        ShellForms::item(this, mnuHHSetupFile, QStringLiteral("&Main Menu"),
                         QStringLiteral("mnuHHSetupMain"), &frmHHSetup::mnuHHSetupMain_Click);
    mnuHHSetupExit =
        ShellForms::item(this, mnuHHSetupFile, QStringLiteral("E&xit"),
                         QStringLiteral("mnuHHSetupExit"), &frmHHSetup::mnuHHSetupExit_Click);
    mnuHHSetupHelp =
        ShellForms::menu(this, nullptr, QStringLiteral("&Help"), QStringLiteral("mnuHHSetupHelp"));
    mnuHHSetupAbout =
        ShellForms::item(this, mnuHHSetupHelp, QStringLiteral("&About Lanekeep"),
                         QStringLiteral("mnuHHSetupAbout"), &frmHHSetup::mnuHHSetupAbout_Click);
    mnhHHSetupLKPHelp =
        ShellForms::item(this, mnuHHSetupHelp, QStringLiteral("Lanekeep Help"),
                         QStringLiteral("mnhHHSetupLKPHelp"), &frmHHSetup::mnhHHSetupLKPHelp_Click);
    // F1 opens the help from anywhere on the screen.
    mnhHHSetupLKPHelp->setShortcut(QKeySequence(Qt::Key_F1));
}

// ---- Showing the current settings -----------------------------------------------------------

void frmHHSetup::Form_Load() {
    // showing_ is set before fillDriveList because clearing and filling the combo box emits index
    // changes that would otherwise run drvHHDir_Change. showSettings clears it when done.
    centre();
    showing_ = true;
    fillDriveList();
    showSettings();
    showActive();
    // Laid out only now that it shows.
    keepFolderInSight();
}

void frmHHSetup::showSettings() {
    showing_ = true;
    const bool palm = lkp.HHType == QLatin1String("Palm");
    const bool pocketPC = lkp.HHType == QLatin1String("PPC");
    // Only "Palm" and "PPC" are known; any other value, such as an empty one, leaves both options
    // unchecked and the box empty.
    if (palm || pocketPC) {
        const int index = palm ? 0 : 1;
        optHHType[index]->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly; it writes back the
        // same value into lkp.HHType.
        optHHType_Click(index);
        txtHHDir->setText(lkp.HHSyncDir);
        showFolder(lkp.HHSyncDir);
        setSaveEnabled(true);
    } else {
        Forms::deselect({optHHType[0], optHHType[1]});
        txtHHDir->clear();
        showFolder(QDir::rootPath());
        // Disabled only after clear(), because clearing the box emits textChanged, which enables
        // Save.
        setSaveEnabled(false);
    }
    showing_ = false;
}

void frmHHSetup::fillDriveList() {
    drvHHDir->clear();
    for (const Volume& v : volumes()) {
        const QString shown = v.name.isEmpty() ? QDir::toNativeSeparators(v.rootPath)
                                               : QStringLiteral("%1 [%2]").arg(
                                                     QDir::toNativeSeparators(v.rootPath), v.name);
        drvHHDir->addItem(shown, v.rootPath);
    }
}

// Called with showing_ set or not; it saves and restores the flag around its own positioning.
void frmHHSetup::showFolder(const QString& folder) {
    // The nearest folder that exists, the configured one itself when it does. A folder given
    // without its full path names no place on any volume.
    QString shown = QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QDir::rootPath();
    // Walks up until a folder exists. For example, "/home/a/gone/deeper" with only "/home/a"
    // present shows "/home/a". The path of "/" is "/" itself, so the loop ends at a root.
    while (!QFileInfo(shown).isDir()) {
        const QString up = QFileInfo(shown).path();
        if (up == shown)
            break;
        shown = up;
    }
    // The volume that holds it: the longest root path that it lies under.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < drvHHDir->count(); ++i) {
        const QString root = QDir::cleanPath(drvHHDir->itemData(i).toString());
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((shown == root || shown.startsWith(prefix)) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    const bool wasShowing = showing_;
    showing_ = true;
    // On no volume listed: the first volume, open at its root.
    drvHHDir->setCurrentIndex(best >= 0 ? best : (drvHHDir->count() > 0 ? 0 : -1));
    // This must come before inSight_ is set, because openVolumeRoot clears it.
    openVolumeRoot();
    // The folder is selected only when a listed volume holds it and it is not that volume's root.
    // A root stays the tree's root with no current item, so folderListPath still gives the root.
    if (best >= 0 && QDir::cleanPath(drvHHDir->currentData().toString()) != shown) {
        const QModelIndex index = folders_->index(shown);
        if (index.isValid()) {
            dirHHDir->setCurrentIndex(index);
            inSight_ = shown;
            // The folder is scrolled to now, and again on each load or re-sort signal until the
            // user moves in the list.
            keepFolderInSight();
        }
    }
    showing_ = wasShowing;
}

bool frmHHSetup::eventFilter(QObject* watched, QEvent* event) {
    // A click, a turn of the wheel or a key in the folder list: the user moves in it himself.
    const QEvent::Type type = event->type();
    if ((watched == dirHHDir || watched == dirHHDir->viewport()) &&
        (type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress))
        inSight_.clear();
    return Screen::eventFilter(watched, event);
}

void frmHHSetup::keepFolderInSight() {
    if (inSight_.isEmpty())
        return;
    // The index is looked up afresh each time, since rows move as the model sorts newly read
    // folders.
    const QModelIndex index = folders_->index(inSight_);
    if (index.isValid())
        dirHHDir->scrollTo(index);
}

// inSight_ is cleared first, so a new volume stops the following of the old folder.
void frmHHSetup::openVolumeRoot() {
    inSight_.clear();
    const QString root = drvHHDir->currentData().toString();
    if (root.isEmpty())
        return;
    // setRootPath makes the model start reading that volume's folders in the background.
    folders_->setRootPath(root);
    const QModelIndex rootIndex = folders_->index(root);
    dirHHDir->setRootIndex(rootIndex);
    // Clearing the current item and collapsing the tree leaves nothing from the previous volume
    // chosen, so folderListPath reports the new root.
    dirHHDir->setCurrentIndex(QModelIndex());
    dirHHDir->collapseAll();
}

QString frmHHSetup::folderListPath() const {
    const QModelIndex current = dirHHDir->currentIndex();
    // Native separators mean the text box, and so the saved setting, hold the platform's form of
    // the path.
    const QString path =
        current.isValid() ? folders_->filePath(current) : drvHHDir->currentData().toString();
    return QDir::toNativeSeparators(path);
}

// ---- Handlers -------------------------------------------------------------------------------

void frmHHSetup::optHHType_Click(int index) {
    // The global changes at once, before Save writes anything.
    lkp.HHType = index == 0 ? QStringLiteral("Palm") : QStringLiteral("PPC");
}

// Opening the root resets the tree's current item, which would run dirHHDir_Change; the guard lets
// the text be set once, afterwards, to the new root.
void frmHHSetup::drvHHDir_Change() {
    const bool wasShowing = showing_;
    showing_ = true;
    openVolumeRoot();
    showing_ = wasShowing;
    txtHHDir->setText(folderListPath());
}

void frmHHSetup::dirHHDir_Change() {
    txtHHDir->setText(folderListPath());
}

void frmHHSetup::txtHHDir_Change() {
    setSaveEnabled(true);
}

void frmHHSetup::setSaveEnabled(bool enabled) {
    cmdSaveChg->setEnabled(enabled);
    mnuHHSetupSave->setEnabled(enabled);
}

bool frmHHSetup::folderCanBeStored(const QString& folder) {
    const QString refused = charactersTheFileCannotHold(folder);
    if (refused.isEmpty())
        return true;
    msgBox(QStringLiteral("The folder name holds characters that the configuration file cannot "
                          "store: %1\nPlease choose or type a folder whose name has none of them.")
               .arg(refused),
           MsgButtons::OK, MsgIcon::Exclamation, ConfigTitle);
    // Focus goes back to the box so the user can correct the name.
    txtHHDir->setFocus();
    return false;
}

// Checks run in order: the characters, then the Palm folder clash, then the confirmation. The
// setting is not changed until all three pass.
void frmHHSetup::cmdSaveChg_Click() {
    if (!folderCanBeStored(txtHHDir->text()))
        return;
    if (palmFolderRefused(txtHHDir->text())) {
        txtHHDir->setFocus();
        return;
    }
    if (!Forms::ask(QStringLiteral("Save these changes to your handheld configuration?"),
                    QStringLiteral("Save Handheld Configuration"))) {
        msgBox(QStringLiteral("Changes cancelled."), MsgButtons::OK, MsgIcon::Information,
               ConfigTitle);
        return;
    }
    // Written into the globals first, since Write_Config writes the settings held there.
    lkp.HHSyncDir = txtHHDir->text();
    ErrorScope err(QStringLiteral("Handheld Setup, cmdSaveChg."), ErrorScope::Variant::Leave);
    // Written and in place, but not yet lasting: in effect, as shown, and said as such.
    std::optional<FolderNotSynced> notSynced;
    // A failed folder sync is kept aside for its own message below; any other error is shown by
    // the common error box.
    err.setHandler([&err, &notSynced](const AppError& e) {
        if (const auto* n = dynamic_cast<const FolderNotSynced*>(&e))
            notSynced = *n;
        else
            ErrorBox::showCommon(e, err.moduleLine());
    });
    // Not written, so not in effect: every setting is again the one the file holds, and the
    // screen shows them, so that saving again stores what it shows.
    if (!err([] { Write_Config(); }) && !notSynced) {
        showSettings();
        return;
    }
    // The file was written and is in effect but may not survive a power cut, so the screen keeps
    // showing what was saved.
    if (notSynced) {
        msgBox(QStringLiteral("Handheld configuration changes saved in %1, but its folder %2 "
                              "could not be synced (%3): a power cut may still bring back the "
                              "settings saved before.\nSave again once the folder can be synced.")
                   .arg(notSynced->file(), notSynced->folder(), notSynced->reason()),
               MsgButtons::OK, MsgIcon::Exclamation, ConfigTitle);
        return;
    }
    msgBox(QStringLiteral("Handheld configuration changes saved."), MsgButtons::OK,
           MsgIcon::Information, ConfigTitle);
}

void frmHHSetup::cmdMain_Click() {
    if (Forms::ask(QStringLiteral("Return to main menu?"), QStringLiteral("Return to Main")))
        Return_To_Main_Menu();
}

void frmHHSetup::cmdExit_Click() {
    int answer = 0;
    Confirm_Exit(answer);
}

// The menu items run the button handlers, so both paths make the same checks and confirmations.
void frmHHSetup::mnuHHSetupSave_Click() {
    cmdSaveChg_Click();
}

void frmHHSetup::mnuHHSetupMain_Click() {
    cmdMain_Click();
}

void frmHHSetup::mnuHHSetupExit_Click() {
    cmdExit_Click();
}

void frmHHSetup::mnuHHSetupAbout_Click() {
    Forms::showAbout();
}

void frmHHSetup::mnhHHSetupLKPHelp_Click() {
    Show_Help();
}
