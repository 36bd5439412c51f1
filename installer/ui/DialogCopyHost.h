// SPDX-License-Identifier: MIT
#pragma once

#include "installer/CopyFiles.h"

#include <chrono>
#include <memory>

class QWidget;

namespace installer::ui {

class CCopyProgressDlg;

// Copying's windows: the progress window, the overwrite question and the message boxes.
class DialogCopyHost : public CopyHost
{
public:
    explicit DialogCopyHost(QWidget* parent,
                            std::chrono::milliseconds pauseLength = std::chrono::milliseconds(400));
    ~DialogCopyHost() override;

    void beginProgress(std::uint32_t fileCount) override;
    void endProgress() override;
    void setText(const std::string& text) override;
    void step() override;
    void pause() override;
    Overwrite askOverwrite(const std::string& question) override;
    void report(const std::string& message) override;

private:
    QWidget* m_parent;
    std::chrono::milliseconds m_pause;
    std::unique_ptr<CCopyProgressDlg> m_progress;
};

} // namespace installer::ui
