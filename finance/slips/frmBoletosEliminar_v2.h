#pragma once
// "Exclusão / reenvio de boletos bancários": every remittance with the slips of the chosen one;
// delete a slip (a slip the bank already holds only after a second question), delete a
// remittance (an open one with its slips, a closed one only when empty), or write a
// remittance's file again at its stored path. Each action needs a row chosen.
#include <finance/slips/rules/ExclusaoBoletos.h>

#include <data/Contexto.h>

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmBoletosEliminar_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletosEliminar_v2(const Contexto& ctx, QWidget* parent = nullptr);

    void btnEliminarBolClick();
    void btnEliminarRemClick();
    void btnExportFileClick();
    // Reads the remittances again, keeping the chosen one where it still stands.
    void abreRemessas();

    QPushButton *btnVoltar, *btnEliminarRem, *btnExportFile, *btnEliminarBol;
    QTableWidget *gridRemessa, *gridboletos;

    std::vector<vk::boletos::RemessaLista> remessas;
    std::vector<vk::boletos::BoletoLista> boletos;

private:
    void abreBoletos();
    const vk::boletos::RemessaLista* remessaEscolhida() const;
    Contexto m_ctx;
};
