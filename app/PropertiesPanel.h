// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace app {

class CMain;
class PropertiesForm;

// What the Properties dialog shows: the side picture, the tabs and "Ok" and "Cancel". It
// loads the controls from the preferences and stores them back; the dialog decides when.
class PropertiesPanel : public QWidget
{
    Q_OBJECT
public:
    PropertiesPanel(CMain& main, QWidget* parent);

    // The controls from the preferences, dropping whatever the user changed.
    void load();
    // The controls into the preferences, telling the user what was refused, and saved.
    void store();
    // At shut-down three controls are taken into the preferences as they stand.
    void keepOnShutDown();

signals:
    void okClicked();
    void cancelClicked();
    // The user chose another data file; previous is the one before.
    void dataFileChanged(const QString& previous);

private:
    void onCustomEditor();
    void onBrowseDataFile();

    CMain& m_main;
    PropertiesForm* m_form;
};

} // namespace app
