/*
 * Lets the user correct the header of an invoice already stored: dates, carrier, volumes and
 * notes. The constructor builds the fields and fills the carrier list; carrega() then reads the
 * header into m_cab and spreads it over the fields. On saving, cabecalho() lays the field contents
 * over a copy of m_cab and btnSalvarClick() hands the result to gravaCabecalho(), closing the
 * dialog when that succeeds. carrega() must have returned true before a save, since m_cab supplies
 * whatever has no field of its own.
 */
#include "frmAlteraNotaFiscalDB.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using vk::Decimal;

TfrmAlteraNotaFiscalDB::TfrmAlteraNotaFiscalDB(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmAlteraNotaFiscalDB"));
    setWindowTitle(QStringLiteral("Alterar dados nota fiscal"));
    auto* v = new QVBoxLayout(this);
    // Makes a text field with its object name and length limit. QLineEdit applies the limit to
    // text set by code as well as to typing.
    const auto edit = [](const char* nome, int tamanho, QWidget* pai) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        return e;
    };
    auto* g = new QGridLayout;
    edtEmissao = new QDateEdit(this);
    edtEmissao->setObjectName(QStringLiteral("edtEmissao"));
    edtSaida = new QDateEdit(this);
    edtSaida->setObjectName(QStringLiteral("edtSaida"));
    for (QDateEdit* d : {edtEmissao, edtSaida}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    edtHora = edit("edtHora", 5, this);
    // The mask takes digits only, around a fixed colon; the underscore marks the places not filled
    // yet.
    edtHora->setInputMask(QStringLiteral("99:99;_"));
    edtHora->setMinimumWidth(80);
    lblCliente = new QLabel(this);
    lblNatureza = new QLabel(this);
    lblVendedor = new QLabel(this);
    lblCfop = new QLabel(this);
    const QList<QPair<QString, QWidget*>> cab{{QStringLiteral("Data de emissão"), edtEmissao}, {QStringLiteral("Data da saída"), edtSaida},
                                              {QStringLiteral("Hora da saída"), edtHora},      {QStringLiteral("Cliente"), lblCliente},
                                              {QStringLiteral("Natureza da operação"), lblNatureza}, {QStringLiteral("Vendedor"), lblVendedor},
                                              {QStringLiteral("CFOP"), lblCfop}};
    // Three label and field pairs per row, each pair taking two grid columns: i = 4 gives row 1,
    // with the label in column 2 and the field in column 3.
    for (int i = 0; i < cab.size(); ++i) {
        auto* l = new QLabel(cab[i].first, this);
        l->setBuddy(cab[i].second);
        g->addWidget(l, i / 3, (i % 3) * 2);
        g->addWidget(cab[i].second, i / 3, (i % 3) * 2 + 1);
    }
    v->addLayout(g);

    paginas = new QTabWidget(this);
    auto* transporte = new QWidget;
    auto* gt = new QGridLayout(transporte);
    cmbTransportador = new QComboBox(transporte);
    cmbTransportador->setObjectName(QStringLiteral("cmbTransportador"));
    cmbFrete = new QComboBox(transporte);
    cmbFrete->setObjectName(QStringLiteral("cmbFrete"));
    // The first character of an entry is the code that is loaded and saved, not the index: the
    // entry at index 5 stands for code 9. carrega() and cabecalho() both rely on the code being in
    // front.
    cmbFrete->addItems({QStringLiteral("1 - Remetente - CIF"), QStringLiteral("2 - Destinatário - FOB"), QStringLiteral("3 - Terceiros"),
                        QStringLiteral("4 - Próprio remetente"), QStringLiteral("5 - Próprio destinatário"), QStringLiteral("9 - Sem frete")});
    edtNomTra = edit("edtNomTra", 50, transporte);
    edtEndTra = edit("edtEndTra", 50, transporte);
    edtCidTra = edit("edtCidTra", 40, transporte);
    edtUfTra = edit("edtUfTra", 2, transporte);
    edtIeTra = edit("edtIeTra", 20, transporte);
    edtCnpjTra = edit("edtCnpjTra", 20, transporte);
    edtPlaca = edit("edtPlaca", 10, transporte);
    edtUfVeiculo = edit("edtUfVeiculo", 2, transporte);
    edtQuantidade = edit("edtQuantidade", 12, transporte);
    edtEspecie = edit("edtEspecie", 20, transporte);
    edtMarca = edit("edtMarca", 20, transporte);
    edtNumero = edit("edtNumero", 12, transporte);
    edtPesoBruto = edit("edtPesoBruto", 15, transporte);
    edtPesoLiquido = edit("edtPesoLiquido", 15, transporte);
    const QList<QPair<QString, QWidget*>> tr{
        {QStringLiteral("Transportador"), cmbTransportador}, {QStringLiteral("Frete por conta"), cmbFrete},
        {QStringLiteral("Nome"), edtNomTra},                 {QStringLiteral("Endereço"), edtEndTra},
        {QStringLiteral("Município"), edtCidTra},            {QStringLiteral("UF"), edtUfTra},
        {QStringLiteral("IE"), edtIeTra},                    {QStringLiteral("CNPJ / CPF"), edtCnpjTra},
        {QStringLiteral("Placa do veículo"), edtPlaca},      {QStringLiteral("UF veículo"), edtUfVeiculo},
        {QStringLiteral("Quantidade"), edtQuantidade},       {QStringLiteral("Espécie"), edtEspecie},
        {QStringLiteral("Marca"), edtMarca},                 {QStringLiteral("Número"), edtNumero},
        {QStringLiteral("Peso bruto"), edtPesoBruto},        {QStringLiteral("Peso líquido"), edtPesoLiquido}};
    // Here two pairs per row: i = 5 gives row 2, with the label in column 2 and the field in
    // column 3.
    for (int i = 0; i < tr.size(); ++i) {
        auto* l = new QLabel(tr[i].first, transporte);
        l->setBuddy(tr[i].second);
        gt->addWidget(l, i / 2, (i % 2) * 2);
        gt->addWidget(tr[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // Columns 1 and 3 hold the fields, so they take the spare width and the labels stay narrow.
    gt->setColumnStretch(1, 1);
    gt->setColumnStretch(3, 1);
    paginas->addTab(transporte, QStringLiteral("Transportador - Volumes transportados"));
    auto* dados = new QWidget;
    auto* gd = new QVBoxLayout(dados);
    memoObs = new QPlainTextEdit(dados);
    memoObs->setObjectName(QStringLiteral("memoObs"));
    auto* lo = new QLabel(QStringLiteral("Observações"), dados);
    lo->setBuddy(memoObs);
    gd->addWidget(lo);
    gd->addWidget(memoObs);
    paginas->addTab(dados, QStringLiteral("Dados adicionais"));
    v->addWidget(paginas, 1);

    auto* b = new QHBoxLayout;
    b->addStretch();
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar a Janela"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* p : {btnSalvar, btnCancelar, btnFechar}) {
        // Push buttons in a QDialog are auto-default, so Enter on a focused one would press it.
        // With this off, Enter goes on to keyPressEvent() and moves the focus instead of saving or
        // closing.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
    resize(1040, 560);

    if (m_ctx.aplicativo) {
        vk::db::Query t(m_ctx.aplicativo->mainDb, QStringLiteral("SELECT COD_TRA, NOME_TRA FROM TRANSPORTADORES ORDER BY NOME_TRA"), {});
        // The blank entry with code 0 means no carrier. It has to stay at index 0, where carrega()
        // falls back when it finds no match.
        cmbTransportador->addItem(QString(), 0);
        // The name is what the user sees; the carrier's code travels as item data and is read back
        // with currentData().
        for (t.Open(); !t.Eof(); t.Next()) cmbTransportador->addItem(t.value(1).toString().trimmed(), t.Fields(0).AsInteger());
    }
    // activated() comes from a choice by the user and not from setCurrentIndex(). Thus carrega()
    // can select the stored carrier without the register's data replacing the name, address and
    // plate kept in the invoice.
    connect(cmbTransportador, &QComboBox::activated, this, [this] { transportadorEscolhido(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAlteraNotaFiscalDB::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next field, except in the notes.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != memoObs) {
        // Enter ends here and does not reach QDialog. Other keys, Esc among them, keep their usual
        // dialog meaning.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Both failure exits come before the fields are touched, so they keep their former contents.
// m_cab, however, is assigned before achou is tested, so after false the dialog should not be used
// for saving.
bool TfrmAlteraNotaFiscalDB::carrega(int nroVen, int integrador)
{
    if (!m_ctx.aplicativo) return false;
    bool achou = false;
    m_cab = vk::notas::leCabecalho(*m_ctx.aplicativo, nroVen, integrador, &achou);
    if (!achou) return false;
    const auto fmt = vk::ui::regionalFormat();
    // The labels shown for information come from a separate read of the invoice row, whose codes
    // then lead to the nature and salesperson names. A column missing from the map gives an empty
    // text or code 0.
    const QVariantMap n = m_ctx.aplicativo->primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}},
                                                          QStringLiteral("COD_NAT, COD_VEN, CFOP_NAT"));
    lblCfop->setText(n.value(QStringLiteral("CFOP_NAT")).toString().trimmed());
    lblNatureza->setText(m_ctx.aplicativo->primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :n"),
                                                         {{QStringLiteral("n"), n.value(QStringLiteral("COD_NAT")).toInt()}}, QStringLiteral("NOM_NAT"))
                             .value(QStringLiteral("NOM_NAT")).toString().trimmed());
    lblVendedor->setText(m_ctx.aplicativo->primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                         {{QStringLiteral("v"), n.value(QStringLiteral("COD_VEN")).toInt()}}, QStringLiteral("NOM_VEN"))
                             .value(QStringLiteral("NOM_VEN")).toString().trimmed());
    // The customer's name comes from the receivables module, which may be absent; the label then
    // stays as it was. The code is in m_cab, so this has to follow leCabecalho().
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        lblCliente->setText(r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), m_cab.cliente}}, QStringLiteral("NOME"))
                                .value(QStringLiteral("NOME")).toString().trimmed());
    edtEmissao->setDate(m_cab.emissao);
    edtSaida->setDate(m_cab.saida);
    edtHora->setText(m_cab.horaSaida);
    // findData() gives -1 for a carrier code that is not in the list, and qMax() turns that into
    // the blank entry at index 0.
    cmbTransportador->setCurrentIndex(qMax(0, cmbTransportador->findData(m_cab.transportador)));
    // Compares the first characters: a stored "9" selects index 5. The loop does not stop at a
    // match, and since every text starts with an empty string, an empty freCta ends on the last
    // entry. A code not in the list leaves the selection unchanged.
    for (int i = 0; i < cmbFrete->count(); ++i)
        if (cmbFrete->itemText(i).startsWith(m_cab.freCta.left(1))) cmbFrete->setCurrentIndex(i);
    edtNomTra->setText(m_cab.nomTra);
    edtEndTra->setText(m_cab.endTra);
    edtCidTra->setText(m_cab.cidTra);
    edtUfTra->setText(m_cab.ufTra);
    edtIeTra->setText(m_cab.ieTra);
    edtCnpjTra->setText(m_cab.cnpjTra);
    edtPlaca->setText(m_cab.plaVei);
    edtUfVeiculo->setText(m_cab.ufVei);
    // Number texts are written in the regional format that cabecalho() uses to parse them, so both
    // sides must keep using the same one.
    edtQuantidade->setText(vk::ui::formatNumber(m_cab.quantidade, 0, fmt));
    edtNumero->setText(vk::ui::formatNumber(m_cab.numero, 0, fmt));
    edtEspecie->setText(m_cab.especie);
    edtMarca->setText(m_cab.marca);
    edtPesoBruto->setText(vk::ui::formatNumber(m_cab.pesoBruto, 3, fmt));
    edtPesoLiquido->setText(vk::ui::formatNumber(m_cab.pesoLiquido, 3, fmt));
    memoObs->setPlainText(m_cab.observacao);
    edtEmissao->setFocus();
    return true;
}

// Copies the chosen carrier's register data over the carrier and vehicle fields, replacing what
// was typed there. They remain editable, and the invoice stores the field texts along with the
// carrier's code.
void TfrmAlteraNotaFiscalDB::transportadorEscolhido()
{
    const int codigo = cmbTransportador->currentData().toInt();
    // Code 0 is the blank entry: choosing it leaves the texts alone, so a carrier outside the
    // register can be typed by hand.
    if (codigo <= 0 || !m_ctx.aplicativo) return;
    const QVariantMap t = m_ctx.aplicativo->primeiraLinha(QStringLiteral("TRANSPORTADORES"), QStringLiteral("COD_TRA = :c"), {{QStringLiteral("c"), codigo}},
                                                          QStringLiteral("NOME_TRA, END_TRA, CID_TRA, UF_TRA, CNPJ_TRA, IE_TRA, PLA_VEI, UF_VEI"));
    const auto s = [&](const char* k) { return t.value(QLatin1String(k)).toString().trimmed(); };
    edtNomTra->setText(s("NOME_TRA"));
    edtEndTra->setText(s("END_TRA"));
    edtCidTra->setText(s("CID_TRA"));
    edtUfTra->setText(s("UF_TRA"));
    edtCnpjTra->setText(s("CNPJ_TRA"));
    edtIeTra->setText(s("IE_TRA"));
    edtPlaca->setText(s("PLA_VEI"));
    edtUfVeiculo->setText(s("UF_VEI"));
    // The carrier's fields are now filled, so typing goes on at the volumes.
    edtQuantidade->setFocus();
}

// Builds the header to be stored from the fields without changing m_cab, so a failed save can be
// repeated after further corrections.
vk::notas::CabecalhoAlteravel TfrmAlteraNotaFiscalDB::cabecalho() const
{
    const auto fmt = vk::ui::regionalFormat();
    // An empty or unreadable number becomes a default Decimal; it does not stop the save.
    const auto num = [&](QLineEdit* e) { return vk::ui::parseDecimal(e->text(), fmt).value_or(Decimal()); };
    // Starting from the loaded header keeps the members that no field below overwrites.
    vk::notas::CabecalhoAlteravel c = m_cab;
    c.emissao = edtEmissao->date();
    c.saida = edtSaida->date();
    c.horaSaida = edtHora->text();
    c.transportador = cmbTransportador->currentData().toInt();
    // Takes the code in front of the text: "9 - Sem frete" gives "9".
    c.freCta = cmbFrete->currentText().left(1);
    c.nomTra = edtNomTra->text().trimmed();
    c.endTra = edtEndTra->text().trimmed();
    c.cidTra = edtCidTra->text().trimmed();
    // State codes are stored in capitals, so "sp" becomes "SP".
    c.ufTra = edtUfTra->text().trimmed().toUpper();
    c.ieTra = edtIeTra->text().trimmed();
    c.cnpjTra = edtCnpjTra->text().trimmed();
    c.plaVei = edtPlaca->text().toUpper();
    c.ufVei = edtUfVeiculo->text().trimmed().toUpper();
    c.quantidade = num(edtQuantidade);
    c.numero = num(edtNumero);
    c.especie = edtEspecie->text().trimmed();
    c.marca = edtMarca->text().trimmed();
    c.pesoBruto = num(edtPesoBruto);
    c.pesoLiquido = num(edtPesoLiquido);
    // The notes are taken as typed, with their line breaks and outer spaces.
    c.observacao = memoObs->toPlainText();
    return c;
}

bool TfrmAlteraNotaFiscalDB::btnSalvarClick()
{
    // The result tests false when the save failed and then carries the reason for the message.
    const vk::Gravacao g = vk::notas::gravaCabecalho(m_ctx, cabecalho());
    if (!g) {
        // A failed save keeps the dialog and what was typed.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    // Closes with the Accepted result, which tells a caller of exec() that the invoice was stored.
    // Cancel and close both end in reject().
    accept();
    return true;
}
