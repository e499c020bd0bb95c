#pragma once
// The handheld setup screen: which kind of handheld is used and the folder in which its desktop
// synchronisation exchanges files, written to the configuration file on Save.

#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <functional>

#include "platform/Screen.h"
#include "platform/TextBox.h"

class frmHHSetup : public Screen {
    Q_OBJECT
public:
    frmHHSetup();
    void Form_Load() override;

    // A volume the drive list offers: where it is mounted, and the name it is shown with.
    struct Volume {
        QString rootPath;
        QString name;
    };
    // Where the drive list takes its volumes from: the machine's mounted volumes, unless tests
    // or the screenshot tool put fixed ones in their place (an empty function restores them).
    static void setVolumeSource(std::function<QList<Volume>()> source);
    static QList<Volume> volumes();

    QLabel* lblTitle;
    QLabel* imgLogo;
    QGroupBox* fraHHType;
    QRadioButton* optHHType[2];  // 0 "Palm Pilot", 1 "Pocket PC"
    QGroupBox* fraHHDir;
    QLabel* lblDir;
    TextBox* txtHHDir;
    QLabel* lblSelDrive;
    QComboBox* drvHHDir;  // the mounted volumes, each holding its root path
    QLabel* lblSelDir;
    QTreeView* dirHHDir;  // the folders of the chosen volume
    QPushButton* cmdSaveChg;
    QPushButton* cmdExit;
    QPushButton* cmdMain;

    QMenu* mnuHHSetupFile;
    QAction* mnuHHSetupSave;
    QAction* mnuHHSetupMain;
    QAction* mnuHHSetupExit;
    QMenu* mnuHHSetupHelp;
    QAction* mnuHHSetupAbout;
    QAction* mnhHHSetupLKPHelp;

    void optHHType_Click(int index);
    void drvHHDir_Change();
    void dirHHDir_Change();
    void txtHHDir_Change();
    void cmdSaveChg_Click();
    void cmdMain_Click();
    void cmdExit_Click();
    void mnuHHSetupSave_Click();
    void mnuHHSetupMain_Click();
    void mnuHHSetupExit_Click();
    void mnuHHSetupAbout_Click();
    void mnhHHSetupLKPHelp_Click();

    // The folder the folder list is open at (the chosen folder, or the volume's root).
    QString folderListPath() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void fillDriveList();
    // Shows the settings in effect: the handheld type chosen and the folder in the box and
    // the lists, or nothing chosen when no type is set.
    void showSettings();
    // Shows a folder in the lists without running their change handling: the volume holding
    // it in the drive list and, in the folder list, the folder itself or, when it no longer
    // exists, the nearest folder above it that does.
    void showFolder(const QString& folder);
    // Opens the folder list at the root of the volume chosen in the drive list.
    void openVolumeRoot();
    // Scrolls the folder list to the folder it was opened at, while it is still to be followed.
    void keepFolderInSight();
    void setSaveEnabled(bool enabled);
    // Refuses a folder name the configuration file cannot hold; true when it can be saved.
    bool folderCanBeStored(const QString& folder);

    QFileSystemModel* folders_;
    // Set while the load step positions the lists, whose change handling must not run then.
    bool showing_ = false;
    // The folder the list was opened at, kept in sight while the list reads its folders; empty
    // once the user moves in the list or chooses another volume.
    QString inSight_;
};
