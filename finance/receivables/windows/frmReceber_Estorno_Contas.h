#pragma once
// "Estorno de títulos / parcelas": the chosen customer's open instalments, newest issue first,
// with a summary of the debt; one instalment or a whole title that received nothing is deleted
// in one operation with its desk entry. A slip issued for an instalment protects it unless the
// settings allow losing the link.
#include "JanelaReceber.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TfrmReceber_Estorno_Contas : public JanelaCaixa {
public:
    explicit TfrmReceber_Estorno_Contas(const Contexto& ctx, QWidget* parent = nullptr);

    void edtCodCliExit();
    void edtClienteClick();
    void btnDelParcelaClick();
    void btnDelTituloClick();
    void btnConsultaClick();
    const QList<QVariantMap>& abertas() const { return m_linhas; }

    QLineEdit* edtCodCli;
    QComboBox *edtCliente, *edtCx;
    QFrame* Pancx;
    QTableWidget* gridTitulos;
    QLabel *lblSaldo, *lblAvencer, *lblVencidoSJ, *lblCreditos, *lblVencidoCJ, *lblTotalCJuros;
    QToolButton *btnVoltar, *btnDelParcela, *btnDelTitulo, *btnConsulta;

protected:
    void FormActivate() override;

private:
    void recarrega();
    bool executa(const std::function<void(Operacao&)>& exclusao);
    Contexto m_ctx;
    QList<QVariantMap> m_linhas;
};
