#pragma once
// Production of a composite product ("Produção do estoque"): the produced product's stock goes
// up by the quantity and each component of its sheet goes down by its share, every move logged
// with the entry's number. Deleting an entry takes its moves back.
#include "EntradasEstoque.h"
#include "frmEntradaEstoque.h"

class QCheckBox;

class TfrmMercadorias_Producao : public TfrmEntradaEstoque {
    Q_OBJECT
public:
    explicit TfrmMercadorias_Producao(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    void btnIncluirClick() override;

    QCheckBox* chkEstoque2 = nullptr; // ALT_EST_2, shown with the setting chkestoquefiscal

protected:
    void montaRegistro() override;
    void depoisDeAtivar() override;
    void aoIncluir() override;
    void validaCampos() override;
    bool confirmaGravacao() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeGravar(Operacao& op) override;
    void eliminaRegistro(Operacao& op, int chave) override;

private:
    vk::estoque::Producao m_gravando; // the entry being saved
};
