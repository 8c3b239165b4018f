/*
 * Edits the one CONFIG row that belongs to a desk, found by NRO_HD equal to the key given at
 * construction. The constructor builds the controls and then loads them through carrega, so the
 * window opens with the stored values or with the defaults of a new row. Saving checks the
 * interest text, then updates or inserts the row inside one Operacao, and the dialog closes as
 * accepted only when the commit succeeds. The printer table at the top feeds the model list and
 * also the public function that names a model.
 */
#include "frmConfig.h"

#include <base/ModelosImpressora.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Codes are what CONFIG stores, so a code may not be reused for another printer; the order here is
// only the order of the list. Codes 231 to 235 tell the NFC-e printers apart. Names are UTF-8 and
// need fromUtf8 for their accents.
const struct {
    int codigo;
    const char* nome;
} kModelos[] = {
    {1, "Bematech MP-40 FI"},           {2, "Impressora de texto (porta)"}, {3, "Bematech MP-20 FI II"},
    {4, "Daruma fiscal"},               {6, "Impressora de texto"},         {12, "Matricial"},
    {13, "Matricial - duas vias"},      {15, "Bematech MP-2100"},           {16, "Matricial - layout 2"},
    {19, "Não fiscal - porta direta"},  {21, "Cupom gráfico"},              {22, "Cupom gráfico com expedição"},
    {231, "NFC-e Daruma"},              {232, "NFC-e Bematech"},            {233, "NFC-e Epson"},
    {234, "NFC-e folha A4"},            {235, "NFC-e impressora do Windows"},
};

} // namespace

// Looks the code up in kModelos: 21 gives "21 - Cupom gráfico", while a code that is not listed,
// such as 99, gives just "99".
QString nomeDoModeloImpressora(int codigo)
{
    for (const auto& m : kModelos)
        if (m.codigo == codigo) return QStringLiteral("%1 - %2").arg(codigo).arg(QString::fromUtf8(m.nome));
    return QString::number(codigo);
}

TfrmConfig::TfrmConfig(const Contexto& ctx, const QString& chaveEstacao, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_chave(chaveEstacao)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configurações do aplicativo - frente de caixa"));
    setMinimumWidth(600);
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    raiz->addLayout(f);
    cmbModelo = new QComboBox(this);
    cmbModelo->setObjectName(QStringLiteral("cmbModelo"));
    // The code travels as item data, because the position in the list differs from it: code 6 sits
    // at index 4. Loading and saving both go through the data.
    for (const auto& m : kModelos) cmbModelo->addItem(nomeDoModeloImpressora(m.codigo), m.codigo);
    edtPorta = new QLineEdit(this);
    edtPorta->setObjectName(QStringLiteral("edtPorta"));
    edtPorta->setMaxLength(25);
    chkCupomNaoFiscal = new QCheckBox(QStringLiteral("Emitir cupom não fiscal"), this);
    chkCupomNaoFiscal->setObjectName(QStringLiteral("chkCupomNaoFiscal"));
    chkCaixaPorHd = new QCheckBox(QStringLiteral("Imprimir na cópia de cupom fiscal  adicional os itens"), this);
    chkCaixaPorHd->setObjectName(QStringLiteral("chkCaixaPorHd"));
    cmbControle = new QComboBox(this);
    cmbControle->setObjectName(QStringLiteral("cmbControle"));
    cmbControle->addItem(QStringLiteral("1 - Parcelamento no caixa"), 1);
    cmbControle->addItem(QStringLiteral("2 - Venda a prazo sem parcelamento"), 2);
    edtParcelas = new QSpinBox(this);
    edtParcelas->setObjectName(QStringLiteral("edtParcelas"));
    // The spin box clamps what carrega sets, so a stored 0 is shown as 1 and would be saved as 1.
    edtParcelas->setRange(1, 99);
    edtPeriodo = new QSpinBox(this);
    edtPeriodo->setObjectName(QStringLiteral("edtPeriodo"));
    edtPeriodo->setRange(0, 365);
    edtTaxaJd = new QLineEdit(this);
    edtTaxaJd->setObjectName(QStringLiteral("edtTaxaJd"));
    edtMens1 = new QLineEdit(this);
    edtMens1->setObjectName(QStringLiteral("edtMens1"));
    edtMens1->setMaxLength(40);
    edtMens2 = new QLineEdit(this);
    edtMens2->setObjectName(QStringLiteral("edtMens2"));
    edtMens2->setMaxLength(40);
    f->addRow(QStringLiteral("Impressora de cupom:"), cmbModelo);
    f->addRow(QStringLiteral("Porta da impressora:"), edtPorta);
    f->addRow(QString(), chkCupomNaoFiscal);
    f->addRow(QString(), chkCaixaPorHd);
    f->addRow(QStringLiteral("Venda a prazo:"), cmbControle);
    f->addRow(QStringLiteral("Número de parcelas:"), edtParcelas);
    f->addRow(QStringLiteral("Período médio (dias):"), edtPeriodo);
    f->addRow(QStringLiteral("Juros ao dia (%):"), edtTaxaJd);
    f->addRow(QStringLiteral("Mensagem do cupom 1:"), edtMens1);
    f->addRow(QStringLiteral("Mensagem do cupom 2:"), edtMens2);
    auto* botoes = new QDialogButtonBox(this);
    auto* salvar = botoes->addButton(QStringLiteral("Salvar"), QDialogButtonBox::AcceptRole);
    salvar->setObjectName(QStringLiteral("btnSalvar"));
    auto* sair = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    sair->setObjectName(QStringLiteral("btnCancelar"));
    // The window stays open with the typed values when saving returns false, so the user can
    // correct them and try again.
    connect(salvar, &QPushButton::clicked, this, [this] {
        if (btnSalvarClick()) accept();
    });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    raiz->addWidget(botoes);
    // Must come last, since it writes into the controls created above.
    carrega();
}

// Fills the controls from the desk's row. Without an application database it returns early and the
// controls keep the state the constructor gave them.
void TfrmConfig::carrega()
{
    if (!m_ctx.aplicativo) return;
    const QVariantMap r = m_ctx.aplicativo->primeiraLinha(QStringLiteral("CONFIG"), QStringLiteral("NRO_HD = :k"), {{QStringLiteral("k"), m_chave}});
    // A desk without its row starts from the defaults of a new row.
    const int modelo = r.isEmpty() ? codigoDoModelo(kModeloNovaEstacao) : r.value(QStringLiteral("MOD_IMP_F")).toInt();
    // findData gives -1 for a code outside the table; qMax turns that into 0, so the first model
    // is selected instead of none.
    cmbModelo->setCurrentIndex(qMax(0, cmbModelo->findData(modelo)));
    edtPorta->setText(r.isEmpty() ? QStringLiteral("COM1") : r.value(QStringLiteral("PORTA_COM")).toString());
    chkCupomNaoFiscal->setChecked(r.value(QStringLiteral("CUPOM_NFISCAL")).toInt() == 1);
    chkCaixaPorHd->setChecked(r.value(QStringLiteral("CAIXA_POR_HD")).toString() == QLatin1String("T"));
    cmbControle->setCurrentIndex(qMax(0, cmbControle->findData(r.isEmpty() ? 1 : r.value(QStringLiteral("CONTROLE_C")).toInt())));
    edtParcelas->setValue(r.isEmpty() ? 1 : r.value(QStringLiteral("NRO_PARCELAS")).toInt());
    edtPeriodo->setValue(r.isEmpty() ? 30 : r.value(QStringLiteral("PERIODO_MEDIO")).toInt());
    // A missing row or a null rate becomes 0. The text uses the same number format that
    // btnSalvarClick parses with, so an untouched value reads back unchanged.
    edtTaxaJd->setText(vk::ui::formatNumber(vk::Decimal::fromDouble(r.value(QStringLiteral("TAXA_JD")).toDouble()), 4,
                                            TfrmCadastroPadrao::formatoNumeros()));
    edtMens1->setText(r.value(QStringLiteral("MENS_CUPOM1")).toString());
    edtMens2->setText(r.value(QStringLiteral("MENS_CUPOM2")).toString());
}

// Validates before opening the Operacao, so a rejected rate touches nothing in the database.
bool TfrmConfig::btnSalvarClick()
{
    // An empty field counts as 0; other text that does not parse is refused by name below.
    const auto taxa = vk::ui::parseDecimal(edtTaxaJd->text().trimmed().isEmpty() ? QStringLiteral("0") : edtTaxaJd->text(),
                                           TfrmCadastroPadrao::formatoNumeros());
    if (!taxa) {
        vk::ui::ShowMessage(QStringLiteral("Campos rejeitados:\r\n\r\nJuros ao dia (%)"));
        return false;
    }
    Operacao op(m_ctx);
    vk::db::Database& db = op.aplicativo().mainDb;
    // One parameter map serves both statements, so a new column needs its entry here and a place
    // in the UPDATE and in the INSERT. The rate is rounded to the four decimals the window shows.
    const QVariantMap p{{QStringLiteral("k"), m_chave},
                        {QStringLiteral("m"), cmbModelo->currentData().toInt()},
                        {QStringLiteral("p"), edtPorta->text().trimmed()},
                        {QStringLiteral("n"), chkCupomNaoFiscal->isChecked() ? 1 : 0},
                        {QStringLiteral("h"), chkCaixaPorHd->isChecked() ? QStringLiteral("T") : QStringLiteral("F")},
                        {QStringLiteral("c"), cmbControle->currentData().toInt()},
                        {QStringLiteral("par"), edtParcelas->value()},
                        {QStringLiteral("per"), edtPeriodo->value()},
                        {QStringLiteral("t"), taxa->round(4)},
                        {QStringLiteral("m1"), edtMens1->text()},
                        {QStringLiteral("m2"), edtMens2->text()}};
    // The count decides between UPDATE and INSERT: a desk saving for the first time has no row
    // yet.
    vk::db::Query conta(db, QStringLiteral("SELECT COUNT(*) N FROM CONFIG WHERE NRO_HD = :k"), {{QStringLiteral("k"), m_chave}});
    conta.Open();
    const bool existe = conta.FieldByName(QStringLiteral("N")).AsInteger() > 0;
    conta.Close();
    vk::db::Query(db,
                  existe ? QStringLiteral("UPDATE CONFIG SET MOD_IMP_F = :m, PORTA_COM = :p, CUPOM_NFISCAL = :n, CAIXA_POR_HD = :h, CONTROLE_C = :c, "
                                          "NRO_PARCELAS = :par, PERIODO_MEDIO = :per, TAXA_JD = :t, MENS_CUPOM1 = :m1, MENS_CUPOM2 = :m2 "
                                          "WHERE NRO_HD = :k")
                         : QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM, CUPOM_NFISCAL, CAIXA_POR_HD, CONTROLE_C, NRO_PARCELAS, "
                                          "PERIODO_MEDIO, TAXA_JD, MENS_CUPOM1, MENS_CUPOM2) VALUES (:k, :m, :p, :n, :h, :c, :par, :per, :t, :m1, :m2)"),
                  p)
        .ExecSQL();
    // The row is kept only from here on; a failed commit shows the operation's error and leaves
    // the dialog open.
    if (!op.commit()) {
        vk::ui::ShowMessage(op.erro());
        return false;
    }
    return true;
}
