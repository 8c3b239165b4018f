#pragma once
// The report benchmarks run unattended: every report preview is closed as soon as it opens.
#include <platform/ui/ModalDoor.h>

#include <QDialog>

struct FechaPrevia : vk::ui::ModalHook {
    int answer(QDialog&) override { return QDialog::Rejected; }
};
