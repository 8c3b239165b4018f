#pragma once
// The printer list of the print commands ("Lista de impressoras"): the printers of the settings
// row's list with the number of copies to print on each, typed by the user; the list itself
// cannot grow. "Confirma impressoras" (or Enter) closes it with the OK result.
#include <QDialog>

class QPushButton;
class TdtmNFE;
namespace vk::ui {
class ItemGrid;
}

class TfrmListPrint : public QDialog {
    Q_OBJECT
public:
    // Builds the list from the settings window's memo (its CreatListPrint) when there is one.
    explicit TfrmListPrint(TdtmNFE& nfe, QWidget* parent = nullptr);
    ~TfrmListPrint() override;

    vk::ui::ItemGrid* grdImpressoras;
    QPushButton* btnConfirma;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TdtmNFE& m_nfe;
};

extern TfrmListPrint* frmListPrint;
