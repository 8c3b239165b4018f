#pragma once
// The vehicles of one customer (VEICULOS_CLI of the main database), which the workshop's service
// orders name by their code. Codes are shared by every customer's vehicles; saving a customer's
// first vehicle of a kind refreshes the customer's copy in the main database, so CLIENTESTMP
// holds every customer that owns a vehicle.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLabel;
class QLineEdit;

class TfrmClientesVeiculos_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the vehicles module's tblVeiculosIB; the list holds the customer's
    // vehicles only.
    TfrmClientesVeiculos_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblVeiculosIB, int cliente, const QString& nome,
                            QWidget* parent = nullptr);

    int clienteCodigo() const { return m_cliente; }
    QLabel* Cliente = nullptr;
    QLineEdit* Edtnome = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void antesDeGravar(Operacao& op) override;

private:
    int m_cliente;
    QString m_nome;
};
