#pragma once
// The PIS/COFINS tax codes (TRIBUTOS_PC of the main database): the situation and the CFOP of
// counter sales with the sale rates; each product names one code.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QComboBox;
class QLabel;
class QLineEdit;

class TfrmMercadorias_TributosPC_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is TDtmMercadorias' tblTributosPC.
    TfrmMercadorias_TributosPC_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTributosPC, QWidget* parent = nullptr);

    // The situation and CFOP lists as the combos offer them.
    static const QStringList& situacoes();
    static const QStringList& cfops();

    QLabel* lblCodigo = nullptr;
    QLabel* lblDescricao = nullptr;
    QComboBox* edtPC_ECF = nullptr;
    QComboBox* edtCfop = nullptr;
    QLineEdit* edtAliqPis = nullptr;
    QLineEdit* edtAliqCofins = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void aoEditar() override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;

private:
    void mostraCombos();
    QList<std::pair<QString, QVariant>> m_correcoes;
};
