#pragma once
// The progress a wall controller's upload posts to its progress window, and a program interface whose progress
// dialog does not block: it keeps the caption and leaves a recorder as the device's progress window.

#include "app/CProgramUserInterface.h"
#include "comm/CDevice.h"
#include "foundation/Messages.h"
#include "platform/CWindow.h"

#include <string>
#include <vector>

class WallProgressRecorder : public CWindow {
public:
    // The percentages posted since the last call, in order.
    std::vector<int> Take()
    {
        DrainPostedMessages();
        std::vector<int> taken;
        taken.swap(m_percents);
        return taken;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (const auto* progress = GetPayload<COperationProgressPayload>();
            message == WM_OPERATION_PROGRESS && progress)
            m_percents.push_back(progress->percent);
        return 0;
    }

private:
    std::vector<int> m_percents;
};

// Installed for its lifetime.
class WallProgressUi : public CProgramUserInterface {
public:
    WallProgressUi() : m_previous(IUserInterface::Get()) { IUserInterface::Install(this); }
    ~WallProgressUi() { IUserInterface::Install(m_previous); }

    void RunDeviceProgress(CDevice& device, const std::string& caption) override
    {
        captions.push_back(caption);
        device.SetProgressWindow(&window);
    }

    std::vector<std::string> captions;
    WallProgressRecorder window;

private:
    IUserInterface* m_previous;
};
