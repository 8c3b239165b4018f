#pragma once
// The correction-letter form ("Carta de Correção"): the fields of an authorised NF-e that may be
// corrected, the new values typed with their order, and the letters already accepted, which can
// be printed again. A letter is stored, sent to the emitter and kept when accepted; a refused
// one is removed so it can be corrected and sent again.
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TdtmNFE;

namespace vk::nfe {
class EmissorNfe;
}
namespace vk::ui {
class DataGrid;
}

class TfrmNFECartaCorrecao : public QDialog {
    Q_OBJECT
public:
    TfrmNFECartaCorrecao(TdtmNFE& nfe, vk::nfe::EmissorNfe& emissor, QWidget* parent = nullptr);
    ~TfrmNFECartaCorrecao() override;

    int NroNota = 0;
    int SerieNota = 0;
    QString ChaveNfe;

    void FormActivate();
    void btnatualizaConsultaClick();
    void gridRotulosCellClick(int coluna);
    void btnConfMemoClick();
    void btnCancMemoClick();
    void btnConsultaNFEClick();
    void btnPrintClick();
    void btnSairClick();

    vk::db::MemTable tblRotulos;
    vk::db::Query qryCartas, qryItens;
    QTabWidget* pgcCarta;
    vk::ui::DataGrid *gridRotulos, *gridCartas, *gridItens;
    QLabel *lblChave, *lblNota;
    QPushButton *btnSair, *btnConsultaNFE, *btnatualizaConsulta, *btnSair2, *btnPrint;
    QCheckBox* chkFiltro;
    QLineEdit* edtCampoPai;
    QFrame* pnlMemo;
    QPlainTextEdit* memoCarta;
    QPushButton *btnConfMemo, *btnCancMemo;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abreItens();
    TdtmNFE& m_nfe;
    vk::nfe::EmissorNfe& m_emissor;
    QString m_filtro;
};
