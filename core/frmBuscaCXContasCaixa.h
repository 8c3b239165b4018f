#pragma once
// The chart-of-accounts search of the general cash book: one posting account, or in
// multi-selection any set of accounts with whole branches checked at once. It works on an
// in-memory copy of CONTASC reloaded before every showing (OpenFile); the caller reads
// CodigoConta, PlanoConta, NomeConta and TipoConta after an OK result.
#include <platform/db/MemTable.h>

#include "JanelaBusca.h"
#include <QList>
#include <QString>

class QFrame;
class QListWidget;
class QToolButton;
class QTreeWidget;

namespace vk::ui {
class DataGrid;
}

class TfrmBuscaCXContasCaixa : public TJanelaBusca {
    Q_OBJECT
public:
    explicit TfrmBuscaCXContasCaixa(QWidget* parent = nullptr);
    ~TfrmBuscaCXContasCaixa() override;

    // Reloads the copy for an account type ("D", "C" or empty for all).
    void OpenFile(const QString& tipo);

    vk::db::MemTable tblPcContas;
    int NivelLancamento = 0;
    bool MultiSelecao = false;
    bool PrimeiraVez = true;
    QString CodigoConta = QStringLiteral("0");
    QString PlanoConta = QStringLiteral("0");
    QString NomeConta, TipoConta;

    QFrame* tolBar_de_baixo;
    vk::ui::DataGrid* gridContas;
    QToolButton *btnVoltar, *btnok, *btnCancelar, *btnFirst, *btnPrior, *btnNext, *btnLast;

    void FormActivate();
    void btnOk_Click();
    void btnCancelarClick();
    void btnVoltarClick();
    void gridContasDblClick();
    void gridContasCellClick(int coluna);
    void listFiltroClickCheck();
    void selectPraFrente(int nivel);
    void selectPraTraz(int nivel);

    // The colour a row of a level is filled with (invalid for none).
    QColor corDoNivel(int nivel) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<int> codigosAtuais() const;
    bool localizaCodigos(const QList<int>& codigos);
    void marcaLinha(bool valor);

    // The row clicked last while cascading checks.
    int m_nivel = 0;
    QList<int> m_codigos;
    bool m_estado = false;
};
