#pragma once
// The item complement dialog of a sales invoice: seven panels, one or two shown per use
// (`pnlVisible`): the additional data lines, the serial memo, the vehicle group, the purchase
// batches, the serial-number list, the fuel data and the reversal note. The vehicle, additional
// data and fuel panels edit the caller's item row; the batches, serial numbers and reversal
// CFOPs live in the dialog's own row set, which the caller fills before and reads after.
// "Confirmar" (or "Confirmar Serial Selecionado") closes with OK only when its panel's check
// passes; the cancel buttons close with Cancel.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace vk::ui {
class DataGrid;
class ItemGrid;
} // namespace vk::ui

class TfrmVendasDigObsBd : public QDialog {
    Q_OBJECT
public:
    // `item`: the caller's item table, positioned on the item (null for the reversal note).
    TfrmVendasDigObsBd(const Contexto& ctx, vk::db::MemTable* item, QWidget* parent = nullptr);
    ~TfrmVendasDigObsBd() override;

    // Additional data, serial memo, vehicle, batches, serial list, fuel, reversal note.
    void pnlVisible(bool adicionais, bool serialMemo, bool veiculo, bool lotes, bool serialLista, bool combustivel, bool estorno);
    // The inverse nature code ("COD") or CFOP ("CFOP") of the row whose cod_nat is `codNat`; "0" when none.
    QString buscaCfopInverso(int codNat, const QString& modo);

    // The dialog's row set: COD_MER, QTD_MER, NLote, QtdLote, Data_fab, Data_val, tp_prod,
    // nro_serie, cod_nat, cfop, cod_nat_i, cfop_i, id_cod.
    vk::db::MemTable tblDados;
    // The batches' sum is compared with this instead of the item's quantity when set.
    std::optional<vk::Decimal> limiteQuantidade;
    // The reversal: the first CFOP digit the caller gives (inverted by pnlVisible).
    QChar digitoCfop = QLatin1Char('5');

    void btnConfirmarClick();
    void btnConfirmarSerialClick();
    void btnComplementoClick();        // "Complemento de Item"
    void btnComplementoProdutoClick(); // "Complemento adicional do produto"
    void grdEstornoDuploClique();
    void btnConfirmaInversoClick();
    // Lines of a text into ADC1..ADC10 (at most ten; fields beyond the text's lines are kept).
    void poeLinhasAdicionais(const QString& texto);

    QFrame *pnlAdicionais = nullptr, *pnlVeiculo = nullptr, *pnlLotes = nullptr, *pnlSerial = nullptr, *pnlCombustivel = nullptr,
           *pnlEstorno = nullptr, *pnlInverso = nullptr;
    QLabel* lblTituloAdicionais = nullptr;
    QList<QLineEdit*> edtAdc;
    QPlainTextEdit* memoSerial = nullptr;
    QPushButton *btnComplemento = nullptr, *btnComplementoProduto = nullptr;
    // vehicle: combo boxes of the coded fields, edits of the others
    QComboBox *cbTpop = nullptr, *cbCondVeic = nullptr, *cbEspVeic = nullptr, *cbTpRest = nullptr, *cbTpComb = nullptr, *cbTpVeic = nullptr,
              *cbCorDenatran = nullptr;
    QHash<QString, QLineEdit*> edtVeiculo; // by item column
    QCheckBox* chkVin = nullptr;           // "Chassi Remarcado"
    vk::ui::ItemGrid* grdLotes = nullptr;
    vk::ui::DataGrid* grdSerial = nullptr;
    QLineEdit *edtCodAnp = nullptr, *edtCodif = nullptr, *edtQtdTempCons = nullptr, *edtUfCons = nullptr;
    // reversal note
    QComboBox *cbNatureza = nullptr, *cbFinalidade = nullptr, *cbNatInversa = nullptr;
    QPlainTextEdit* memoJustificativa = nullptr;
    QDateEdit* edtDataEstorno = nullptr;
    vk::ui::DataGrid* grdEstorno = nullptr;
    QLabel* lblCfopLinha = nullptr;
    QPushButton *btnConfirmar = nullptr, *btnCancelar = nullptr, *btnConfirmarSerial = nullptr, *btnConfirmaInverso = nullptr,
                *btnCancelaInverso = nullptr;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void montaAdicionais();
    void montaVeiculo();
    void montaLotes();
    void montaSerial();
    void montaCombustivel();
    void montaEstorno();
    void carregaItem();
    void escreve(const QString& campo, const QVariant& valor);
    QString texto(const QString& campo) const;
    void naturezas(QComboBox* c, const QString& onde);

    Contexto m_ctx;
    vk::db::MemTable* m_item;
    vk::ui::NumberFormat m_formato;
};
