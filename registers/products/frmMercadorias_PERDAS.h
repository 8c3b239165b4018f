#pragma once
// Stock losses ("Perdas de Estoque"): entries that take units out of stock ("Saida": breakage,
// expiry, theft) or put them back ("Entrada"), each with its reason and, optionally, the
// customer or supplier involved. Deleting an entry takes its move back. The operation, the
// customer or supplier (code, kind and name) and the reason of the last entry saved start the
// next one.
#include "EntradasEstoque.h"
#include "frmEntradaEstoque.h"

class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmMercadorias_PERDAS : public TfrmEntradaEstoque {
    Q_OBJECT
public:
    explicit TfrmMercadorias_PERDAS(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    void btnLocalizaFornecedorClick();
    void btnLocalizaClienteClick();
    // The customer ("C") or supplier ("F") chosen: its code and kind with its name.
    void escolheCliFor(int codigo, const QString& tipo);

    vk::ui::RadioGroup* rdgOperacao = nullptr;
    QLineEdit* edtNomCli = nullptr;
    QToolButton* btnLocalizaFornecedor = nullptr;
    QToolButton* btnLocalizaCliente = nullptr;

    // What the next Incluir starts with.
    struct Lembrados {
        QString operacao = QStringLiteral("-");
        QString nome;
        int codigo = 0;
        QString tipo;
        QString motivo;
    };
    const Lembrados& lembrados() const { return m_lembrados; }

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeGravar(Operacao& op) override;
    void depoisDeSalvar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;

private:
    Lembrados m_lembrados;
    Lembrados m_gravando;
    vk::estoque::Perda m_perda; // the entry being saved
};
