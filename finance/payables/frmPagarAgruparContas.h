#pragma once
// "Agrupar contas a pagar": a payee's open parcels are marked (Space or a click on "Agrupar
// parcela"), their interest may be computed up to the new due date, and a confirmed grouping
// replaces the marked parcels shown by one new title (AgrupamentoPagar.h). The marks and the
// interest live in the window until then; the payee's parcels are held by this workstation
// while it is chosen, so a second one choosing it is told and gets none.
#include "finance/payables/rules/AgrupamentoPagar.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QDateEdit;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace vk::ui {
class DataGrid;
}

class TfrmPagarAgruparContas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPagarAgruparContas(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmPagarAgruparContas() override;

    void FormActivate();
    void edtCadastroClick();          // takes the payee up (and holds its parcels)
    void marcaAtual();                // toggles the grid's current parcel
    void MarcaTodosClick();
    void DesmarcaTodosClick();
    void caljurosClick();
    void painelAgruparEnter();        // the new title's defaults
    void btnconfirmaagrupaClick();
    bool vaiParaParcela(const QString& titulo, int parcela);

    vk::Decimal saldoAgrupado() const { return m_agrupado; }
    vk::Decimal jurosAgrupados() const { return m_juros; }

    vk::db::MemTable tblContasPagar;
    QComboBox* edtCadastro;
    QLabel *lblOrigem, *LBLSALDO, *lblCreditos, *LBLGRUPO, *lbljuro;
    QRadioButton *rdTodos, *rdNaoRecebidos, *rdRecebidos, *jrcap2, *jnCap2;
    QPushButton *MarcaTodos, *DesmarcaTodos, *caljuros, *btnconfirmaagrupa;
    QToolButton* btnSair;
    vk::ui::DataGrid* DBGrid1;
    QFrame* painelAgrupar;
    QDateEdit *edtDataEmi, *edtDataVenc;
    QLineEdit *edtParcelas, *edtTitulo, *EDTVLRTIT, *edtJuro2;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Linha {
        int codBarras = 0, nroPar = 0, totPar = 0, codInd = 0;
        QString nroTit, bolRec;
        QDate emissao, vencimento;
        vk::Decimal vlrPar, saldo, valorDinheiro, juros, taxa;
        bool marcada = false;
    };
    bool mostrada(const Linha& l) const;
    void mostra();     // the grid from the parcels, the filter and the marks
    void totaliza();   // grouped balance and interest of the marked parcels shown
    int linhaAtual() const; // index in m_linhas of the grid's current row, -1 when none
    TfrmFuncoesAplicativo& funcoes() const;

    Contexto m_ctx;
    vk::pagar::ReservaAgrupamento m_reserva;
    QList<Linha> m_linhas;
    QList<int> m_mostradas; // m_linhas indexes in the grid's order
    vk::Decimal m_devedor, m_agrupado, m_juros;
    int m_escolhido = -1; // the payee last taken up (0: none)
    bool m_ativada = false;
};
