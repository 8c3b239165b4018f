/*
 * Changes the data of an import invoice that is already stored. The first show loads it by the key
 * texts NroVen, CodCli and Integrador into m_nota, and from there into the boxes and the item
 * table behind the grid. Edits live in those widgets until nota() lays them over a copy of m_nota;
 * the totals are then worked out from that copy. Saving posts the grid row, reads and checks the
 * boxes, recalculates, writes, and closes when the write succeeds. The ways out of the dialog meet
 * in done, which also keeps the grid's column layout.
 */
#include "frmVendasBDv40_V2_ImpExp_Edit.h"

#include <sales/invoices/GravacaoImportacao.h>

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/ValueCheck.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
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
#include <QTime>
#include <QVBoxLayout>

using vk::Decimal;
namespace imp = vk::importacao;

namespace {

// The grid's column layout is loaded in FormActivate and saved in done under this key; both must
// use the same text or the saved layout is not found again.
const QString kChaveForm = QStringLiteral("frmVendasBDv40_V2_ImpExp_Edit");
// A date box shows its minimum as empty: a date the invoice does not have.
const QDate kSemData(1900, 1, 1);

// The editable item columns: caption, field, column of the stored item.
struct ColunaItem {
    const char* titulo;
    const char* campo;
    // A pointer to member lets one loop copy a value in either direction: from the stored item to
    // the table when loading, and back again in leItens.
    Decimal imp::ItemAlteravel::*valor;
};
// This table drives the item values everywhere: the table fields, the editable grid columns and
// their order, the check for negative values, the loading and the reading back. A new value needs
// one row here, as long as the field name is not already used in tblItensNota. "VLR_UNI" is also
// compared by name in the constructor to give it three decimals.
const ColunaItem kValores[] = {
    {"Unitário", "VLR_UNI", &imp::ItemAlteravel::unitario},       {"Sub Total", "SUB_TOT", &imp::ItemAlteravel::subtotal},
    {"Base ICMS", "BASE_ICMS", &imp::ItemAlteravel::baseIcms},    {"% ICMS", "P_ICMS", &imp::ItemAlteravel::pIcms},
    {"Valor ICMS", "VLR_ICMS", &imp::ItemAlteravel::vIcms},       {"Base IPI", "base_IPI", &imp::ItemAlteravel::baseIpi},
    {"% IPI", "P_IPI", &imp::ItemAlteravel::pIpi},                {"Valor IPI", "VLR_IPI", &imp::ItemAlteravel::vIpi},
    {"Base PIS/COFINS", "BASE_pc", &imp::ItemAlteravel::basePc},  {"% PIS", "p_pis", &imp::ItemAlteravel::pPis},
    {"Valor PIS", "VLR_PIS", &imp::ItemAlteravel::vPis},          {"% COFINS", "p_cofins", &imp::ItemAlteravel::pCofins},
    {"Valor COFINS", "VLR_COFINS", &imp::ItemAlteravel::vCofins}, {"% II", "p_II", &imp::ItemAlteravel::pII},
    {"Valor II", "vlr_II", &imp::ItemAlteravel::vII},             {"Frete", "vlr_frete", &imp::ItemAlteravel::frete},
    {"Desp. aduaneiras", "vlr_desp_adu", &imp::ItemAlteravel::despAdu}, {"Seguro", "vlr_seguro", &imp::ItemAlteravel::seguro}};

QString dinheiro(const Decimal& v)
{
    return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat());
}

// Turns the box's minimum back into an invalid QDate, which stands for no date. A real 01/01/1900
// cannot be told from an empty box.
QDate dataDe(const QDateEdit* e)
{
    return e->date() == kSemData ? QDate() : e->date();
}

// The inverse of dataDe. QDateEdit ignores an invalid date and would go on showing the previous
// one, so the minimum is set in its place.
void poeData(QDateEdit* e, const QDate& d)
{
    e->setDate(d.isValid() ? d : kSemData);
}

} // namespace

// Builds the pages, the item table and the connections, but loads no invoice; that waits for the
// first show. The table's fields must be added before CreateDataSet, and the table must exist
// before the grid is attached to it.
TfrmVendasBDv40_V2_ImpExp_Edit::TfrmVendasBDv40_V2_ImpExp_Edit(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmVendasBDv40_V2_ImpExp_Edit"));
    setWindowTitle(QString::fromUtf8("Alteração de dados da nota fiscal de Importação"));
    const auto edit = [](const char* nome, int tamanho, QWidget* pai) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        // A size of 0 leaves the length unlimited, as for the calculated totals. For typed texts
        // it is the limit that LoadDadosNFE cuts several stored values to.
        if (tamanho > 0) e->setMaxLength(tamanho);
        return e;
    };
    const auto botao = [this](const QString& texto, const char* nome, const QString& dica, QHBoxLayout* l) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        // Keeps Enter from pressing a button in the dialog, since keyPressEvent uses Enter to move
        // between fields.
        b->setAutoDefault(false);
        l->addWidget(b);
        return b;
    };
    const auto data = [](const char* nome, QWidget* pai) {
        auto* d = new QDateEdit(pai);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setMinimumDate(kSemData);
        // Qt shows this text when the date equals the minimum. It is a single space because an
        // empty special text switches the feature off and the box would show 01/01/1900.
        d->setSpecialValueText(QStringLiteral(" "));
        d->setMinimumWidth(110);
        return d;
    };
    // Captioned boxes in a grid, `porLinha` pairs a line.
    const auto campos = [](QGridLayout* g, QWidget* pai, const QList<QPair<QString, QWidget*>>& lista, int porLinha, int linha0 = 0) {
        // Each pair takes two columns, caption and box. With three pairs a line and first row 1,
        // item 4 goes to row 1 + 4 / 3 = 2, its caption in column (4 % 3) * 2 = 2 and its box in
        // column 3.
        for (int i = 0; i < lista.size(); ++i) {
            auto* l = new QLabel(lista[i].first, pai);
            l->setBuddy(lista[i].second);
            g->addWidget(l, linha0 + i / porLinha, (i % porLinha) * 2);
            g->addWidget(lista[i].second, linha0 + i / porLinha, (i % porLinha) * 2 + 1);
        }
    };

    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnVoltar = botao(QStringLiteral("Voltar"), "btnVoltar", QStringLiteral("Voltar"), barra);
    barra->addSpacing(20);
    btnSalvar = botao(QStringLiteral("Salvar"), "btnSalvar", QString::fromUtf8("Salvar alteração da nota fiscal"), barra);
    btnCancelar = botao(QStringLiteral("Cancelar"), "btnCancelar", QString::fromUtf8("Cancelar alteração da nota fiscal"), barra);
    btnProximo = botao(QString::fromUtf8("Próximo : fechamento da nota"), "btnProximo", QStringLiteral("Proximo : fechamento da nota"), barra);
    barra->addStretch();
    v->addLayout(barra);

    PageFechamento = new QTabWidget(this);
    PageFechamento->setObjectName(QStringLiteral("PageFechamento"));

    // Items.
    tabItens = new QWidget;
    auto* vi = new QVBoxLayout(tabItens);
    auto* gc = new QGridLayout;
    lblCodCliente = new QLabel(tabItens);
    lblCodCliente->setObjectName(QStringLiteral("lblCodCliente"));
    lblCliente = new QLabel(tabItens);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    lblCliente->setMinimumWidth(320);
    edtEmissao = data("edtEmissao", tabItens);
    edtSaida = data("edtSaida", tabItens);
    edtHora = edit("edtHora", 5, tabItens);
    // The mask keeps the colon in the text even when no digit is typed, so an empty hour reads as
    // ":"; nota() turns that back into an empty text.
    edtHora->setInputMask(QStringLiteral("99:99;_"));
    edtHora->setMaximumWidth(70);
    auto* lc = new QLabel(QStringLiteral("Cliente"), tabItens);
    gc->addWidget(lc, 0, 0);
    gc->addWidget(lblCodCliente, 0, 1);
    gc->addWidget(lblCliente, 0, 2, 1, 5);
    // Starts at row 1 because row 0 holds the customer.
    campos(gc, tabItens, {{QString::fromUtf8("Data de emissão"), edtEmissao}, {QString::fromUtf8("Data da saída"), edtSaida},
                          {QString::fromUtf8("Hora da saída"), edtHora}},
           3, 1);
    gc->setColumnStretch(6, 1);
    vi->addLayout(gc);
    // The field "control" has no grid column. It travels with each row so that leItens can give
    // the item back with the same number it was loaded with. The text sizes 30 and 50 match the
    // cuts made in LoadDadosNFE.
    for (const auto& [nome, tipo, tam, casas] :
         std::initializer_list<std::tuple<const char*, vk::db::FieldType, int, int>>{{"control", vk::db::FieldType::Integer, 0, 0},
                                                                                      {"COD_MER", vk::db::FieldType::Integer, 0, 0},
                                                                                      {"cod_bar", vk::db::FieldType::String, 30, 0},
                                                                                      {"nom_mer", vk::db::FieldType::String, 50, 0},
                                                                                      {"cfop", vk::db::FieldType::String, 5, 0},
                                                                                      {"cst", vk::db::FieldType::String, 5, 0},
                                                                                      {"nro_adicao", vk::db::FieldType::Integer, 0, 0},
                                                                                      {"nro_sequencia", vk::db::FieldType::Integer, 0, 0},
                                                                                      {"QTD_MER", vk::db::FieldType::Numeric, 15, 3}})
        tblItensNota.addField(QLatin1String(nome), tipo, tam, casas);
    for (const ColunaItem& c : kValores)
        tblItensNota.addField(QLatin1String(c.campo), vk::db::FieldType::Numeric, 15, QLatin1String(c.campo) == QLatin1String("VLR_UNI") ? 3 : 2);
    tblItensNota.CreateDataSet();
    gridItens = new vk::ui::ItemGrid(tabItens);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    gridItens->setDataSet(&tblItensNota);
    // The items can be changed but not added or removed, because leItens rebuilds the invoice's
    // item list from the rows of this table.
    gridItens->setAllowInsert(false);
    gridItens->setAllowDelete(false);
    gridItens->setNumberFormat(vk::ui::regionalFormat(), {{QStringLiteral("QTD_MER"), 3}});
    const auto coluna = [](const char* titulo, const char* campo, int largura, bool somenteLeitura) {
        vk::ui::DataGrid::Column c = TfrmCadastroPadrao::colunaGrade(QString::fromUtf8(titulo), QLatin1String(campo), largura);
        c.readOnly = somenteLeitura;
        return c;
    };
    // The columns that identify the item, and its quantity, are read-only; the columns added from
    // kValores are the ones that can be typed in.
    QList<vk::ui::DataGrid::Column> colunas{coluna("Codigo", "COD_MER", 60, true),         coluna("Código barras", "cod_bar", 110, true),
                                            coluna("Produto", "nom_mer", 230, true),       coluna("CFOP", "cfop", 45, true),
                                            coluna("CST", "cst", 40, true),                coluna("Nº Adição", "nro_adicao", 65, true),
                                            coluna("Nº Sequencia", "nro_sequencia", 85, true), coluna("Quantidade", "QTD_MER", 80, true)};
    for (const ColunaItem& c : kValores) colunas << coluna(c.titulo, c.campo, 85, false);
    gridItens->setGridColumns(colunas);
    // Values are amounts and rates: none below zero.
    for (const ColunaItem& c : kValores)
        gridItens->setCellValidator(QLatin1String(c.campo), [](int, const QVariant& valor) {
            return valor.isNull() || vk::decimalOf(valor).value_or(Decimal()) >= Decimal() ? QString()
                                                                                          : QString::fromUtf8("Valor não pode ser negativo.");
        });
    vi->addWidget(gridItens, 1);
    PageFechamento->addTab(tabItens, QStringLiteral("Itens da nota"));

    // Totals.
    tabTotais = new QWidget;
    auto* gt = new QGridLayout(tabTotais);
    edtVlrPro = edit("edtVlrPro", 0, tabTotais);
    edtBaseIcms = edit("edtBaseIcms", 0, tabTotais);
    edtVlrIcms = edit("edtVlrIcms", 0, tabTotais);
    edtVlrIpi = edit("edtVlrIpi", 0, tabTotais);
    edtVlrFre = edit("edtVlrFre", 0, tabTotais);
    edtVlrSeg = edit("edtVlrSeg", 0, tabTotais);
    edtVlrOut = edit("edtVlrOut", 0, tabTotais);
    edtVlrPis = edit("edtVlrPis", 0, tabTotais);
    edtVlrCofins = edit("edtVlrCofins", 0, tabTotais);
    edtVlrII = edit("edtVlrII", 0, tabTotais);
    edtVlrTot = edit("edtVlrTot", 0, tabTotais);
    edtVlrDes = edit("edtVlrDes", 16, tabTotais);
    edtAfrmm = edit("edtAfrmm", 16, tabTotais);
    for (QLineEdit* e : {edtVlrPro, edtBaseIcms, edtVlrIcms, edtVlrIpi, edtVlrFre, edtVlrSeg, edtVlrOut, edtVlrPis, edtVlrCofins, edtVlrII, edtVlrTot,
                         edtVlrDes, edtAfrmm}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(160);
        // The discount and the AFRMM are typed; the other totals come from the calculation. Those
        // refuse the focus as well, so Enter and Tab go past them.
        if (e != edtVlrDes && e != edtAfrmm) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
    }
    campos(gt, tabTotais,
           {{QStringLiteral("Valor dos produtos"), edtVlrPro}, {QStringLiteral("Base de Icms"), edtBaseIcms}, {QStringLiteral("Valor de Icms"), edtVlrIcms},
            {QStringLiteral("Valor de IPI"), edtVlrIpi}, {QStringLiteral("Valor de Frete"), edtVlrFre}, {QStringLiteral("Valor do seguro"), edtVlrSeg},
            {QStringLiteral("Outras Despesas"), edtVlrOut}, {QStringLiteral("Valor do PIS"), edtVlrPis}, {QStringLiteral("Valor do COFINS"), edtVlrCofins},
            {QString::fromUtf8("Valor da importação"), edtVlrII}, {QStringLiteral("Valor de Desconto"), edtVlrDes},
            {QStringLiteral("Valor da AFRMM"), edtAfrmm}, {QStringLiteral("Valor Total da Nota"), edtVlrTot}},
           3);
    btnSomaTotal = new QPushButton(QStringLiteral("soma valor total da nota"), tabTotais);
    btnSomaTotal->setObjectName(QStringLiteral("btnSomaTotal"));
    btnSomaTotal->setToolTip(QStringLiteral("soma valor total da nota"));
    btnSomaTotal->setAutoDefault(false);
    // Thirteen pairs at three a line fill rows 0 to 4, so the button takes row 5 and the stretch
    // row 6. Another line of totals would need both moved down.
    gt->addWidget(btnSomaTotal, 5, 0, 1, 2, Qt::AlignLeft);
    gt->setRowStretch(6, 1);
    gt->setColumnStretch(5, 1);
    PageFechamento->addTab(tabTotais, QStringLiteral("Cálculo do imposto -Transportador - Volumes"));

    // Carrier and volumes.
    tabTransporte = new QWidget;
    auto* gtr = new QGridLayout(tabTransporte);
    btnLocalizarTransportador = new QPushButton(QStringLiteral("Localizar transportador"), tabTransporte);
    btnLocalizarTransportador->setObjectName(QStringLiteral("btnLocalizarTransportador"));
    btnLocalizarTransportador->setAutoDefault(false);
    gtr->addWidget(btnLocalizarTransportador, 0, 0, 1, 2, Qt::AlignLeft);
    edtNomTra = edit("edtNomTra", 40, tabTransporte);
    edtEndTra = edit("edtEndTra", 40, tabTransporte);
    edtMunTra = edit("edtMunTra", 40, tabTransporte);
    edtUfTra = edit("edtUfTra", 2, tabTransporte);
    edtCnpjTra = edit("edtCnpjTra", 18, tabTransporte);
    edtIeTra = edit("edtIeTra", 15, tabTransporte);
    edtPlaca = edit("edtPlaca", 10, tabTransporte);
    edtUfVeiculo = edit("edtUfVeiculo", 2, tabTransporte);
    edtQuantidade = edit("edtQuantidade", 16, tabTransporte);
    edtEspecie = edit("edtEspecie", 20, tabTransporte);
    edtMarca = edit("edtMarca", 20, tabTransporte);
    edtNumero = edit("edtNumero", 16, tabTransporte);
    edtPesoBruto = edit("edtPesoBruto", 16, tabTransporte);
    edtPesoLiquido = edit("edtPesoLiquido", 16, tabTransporte);
    cmbFrete = new QComboBox(tabTransporte);
    cmbFrete->setObjectName(QStringLiteral("cmbFrete"));
    // The first character of each entry is the code stored with the invoice: nota() saves that
    // character and LoadDadosNFE looks for the entry that begins with it. Keep the digits first
    // and distinct.
    cmbFrete->addItems({QStringLiteral("1 - Remetente - CIF"), QString::fromUtf8("2 - Destinatário - FOB"), QStringLiteral("3 - Terceiro"),
                        QStringLiteral("4 - Proprio remetente"), QString::fromUtf8("5 - Proprio destinatário"), QStringLiteral("9 - Sem frete")});
    campos(gtr, tabTransporte,
           {{QStringLiteral("Transportador"), edtNomTra}, {QString::fromUtf8("Endereço"), edtEndTra}, {QString::fromUtf8("Município"), edtMunTra},
            {QStringLiteral("UF"), edtUfTra}, {QStringLiteral("CNPJ / CPF"), edtCnpjTra}, {QStringLiteral("IE"), edtIeTra},
            {QString::fromUtf8("Placa do veículo"), edtPlaca}, {QString::fromUtf8("UF veículo"), edtUfVeiculo},
            {QStringLiteral("Frete por conta"), cmbFrete}, {QStringLiteral("Quantidade"), edtQuantidade}, {QString::fromUtf8("Espécie"), edtEspecie},
            {QStringLiteral("Marca"), edtMarca}, {QString::fromUtf8("Número"), edtNumero}, {QStringLiteral("Peso bruto"), edtPesoBruto},
            {QString::fromUtf8("Peso líquido"), edtPesoLiquido}},
           2, 1);
    gtr->setColumnStretch(1, 1);
    gtr->setColumnStretch(3, 1);
    // The button is in row 0 and the fifteen pairs, two a line, fill rows 1 to 8; row 9 takes the
    // spare height.
    gtr->setRowStretch(9, 1);
    PageFechamento->addTab(tabTransporte, QStringLiteral("Transportador - Volumes transportados"));

    // Observations and the declaration.
    tabObs = new QWidget;
    auto* vo = new QVBoxLayout(tabObs);
    auto* ho = new QHBoxLayout;
    chkAdicionarObs = new QCheckBox(QString::fromUtf8("Adicionar às observações já existentes"), tabObs);
    chkAdicionarObs->setObjectName(QStringLiteral("chkAdicionarObs"));
    btnLocalizarHistorico = new QPushButton(QString::fromUtf8("Localizar histórico de notas"), tabObs);
    btnLocalizarHistorico->setObjectName(QStringLiteral("btnLocalizarHistorico"));
    btnLocalizarHistorico->setAutoDefault(false);
    ho->addWidget(btnLocalizarHistorico);
    ho->addWidget(chkAdicionarObs);
    ho->addStretch();
    vo->addLayout(ho);
    memoObs = new QPlainTextEdit(tabObs);
    memoObs->setObjectName(QStringLiteral("memoObs"));
    vo->addWidget(memoObs, 1);
    auto* gd = new QGridLayout;
    edtNroDi = edit("edtNroDi", 10, tabObs);
    edtDataDi = data("edtDataDi", tabObs);
    edtLocalDesemb = edit("edtLocalDesemb", 60, tabObs);
    edtUfDesemb = edit("edtUfDesemb", 2, tabObs);
    edtDataDesemb = data("edtDataDesemb", tabObs);
    cmbVia = new QComboBox(tabObs);
    cmbVia->setObjectName(QStringLiteral("cmbVia"));
    // The entries of both combos are saved and searched as whole texts, so they have to match the
    // texts stored with the invoice.
    cmbVia->addItems(imp::viasTransporte());
    cmbIntermediacao = new QComboBox(tabObs);
    cmbIntermediacao->setObjectName(QStringLiteral("cmbIntermediacao"));
    cmbIntermediacao->addItems(imp::tiposIntermediacao());
    campos(gd, tabObs,
           {{QString::fromUtf8("Número da DI"), edtNroDi}, {QStringLiteral("Data da DI"), edtDataDi}, {QStringLiteral("Local de desembaraço"), edtLocalDesemb},
            {QStringLiteral("UF do desembaraço"), edtUfDesemb}, {QStringLiteral("Data de desembaraço"), edtDataDesemb},
            {QStringLiteral("Via de transporte internacional"), cmbVia}, {QString::fromUtf8("Tipo de intermediação"), cmbIntermediacao}},
           2);
    gd->setColumnStretch(1, 1);
    gd->setColumnStretch(3, 1);
    vo->addLayout(gd);
    PageFechamento->addTab(tabObs, QString::fromUtf8("Observações dados adicionais - DI"));
    v->addWidget(PageFechamento, 1);
    resize(1300, 680);

    // A value refused by its column is named as the form names it.
    for (const auto& [tabela, campo, rotulo] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"NOTA_FISCAL", "HORA_SAI", "Hora da saída"},        {"NOTA_FISCAL", "NOM_TRA", "Transportador"},
             {"NOTA_FISCAL", "NRO_DI", "Número da DI"},           {"NOTA_FISCAL", "LOCAL_DESEMB", "Local de desembaraço"},
             {"NOTA_FISCAL", "UF_DESEMB", "UF do desembaraço"},   {"OBSCORPONOTA", "OBS_GERAL", "Observações"},
             {"OBSCORPONOTA", "NOM_TRA", "Transportador"},        {"OBSCORPONOTA", "END_TRA", "Endereço"},
             {"OBSCORPONOTA", "CID_TRA", "Município"},            {"OBSCORPONOTA", "UF_TRA", "UF"},
             {"OBSCORPONOTA", "PLA_VEI", "Placa do veículo"},     {"OBSCORPONOTA", "UF_VEI", "UF veículo"},
             {"OBSCORPONOTA", "CNPJ_CPF_TRA", "CNPJ / CPF"},      {"OBSCORPONOTA", "IE_TRA", "IE"},
             {"OBSCORPONOTA", "MARCA", "Marca"},                  {"OBSCORPONOTA", "ESPECIE", "Espécie"}})
        vk::db::setFieldCaption(QLatin1String(tabela), QLatin1String(campo), QString::fromUtf8(rotulo));

    connect(btnVoltar, &QPushButton::clicked, this, &TfrmVendasBDv40_V2_ImpExp_Edit::btnVoltarClick);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmVendasBDv40_V2_ImpExp_Edit::btnCancelarClick);
    connect(btnProximo, &QPushButton::clicked, this, &TfrmVendasBDv40_V2_ImpExp_Edit::recalcula);
    connect(btnSomaTotal, &QPushButton::clicked, this, &TfrmVendasBDv40_V2_ImpExp_Edit::somaTotalNota);
    // Connected after the pages are added, so building the form does not trigger it. When
    // recalcula opens the totals page itself, this handler calls it once more; that second call
    // finds the page already current and the chain ends there.
    connect(PageFechamento, &QTabWidget::currentChanged, this, [this](int) {
        btnProximo->setVisible(PageFechamento->currentWidget() == tabItens);
        // The totals page always shows the items' sums.
        if (PageFechamento->currentWidget() == tabTotais && m_carregada) recalcula();
    });
    connect(btnLocalizarTransportador, &QPushButton::clicked, this, [this] {
        Tger_uteis* u = m_ctx.dialogosEmUso();
        // Without a dialogs object the code is 0, which transportadorEscolhido ignores. The
        // history button below works the same way.
        transportadorEscolhido(u ? u->Busca_dados_padrao({QStringLiteral("Transportador")}).toInt() : 0);
    });
    connect(btnLocalizarHistorico, &QPushButton::clicked, this, [this] {
        Tger_uteis* u = m_ctx.dialogosEmUso();
        historicoEscolhido(u ? u->Busca_dados_padrao({QStringLiteral("Historico")}).toInt() : 0);
    });
}

TfrmVendasBDv40_V2_ImpExp_Edit::~TfrmVendasBDv40_V2_ImpExp_Edit() = default;

// Qt sends this each time the window is shown, so FormActivate guards itself against a second run.
void TfrmVendasBDv40_V2_ImpExp_Edit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Runs its body once in the life of the form. The key texts must therefore be set before the first
// show, and showing the same object again does not load another invoice.
void TfrmVendasBDv40_V2_ImpExp_Edit::FormActivate()
{
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->ConfigColunasGrid(gridItens, QStringLiteral("Load"), kChaveForm, true);
    // The formula is set before loading because the recalculation, the sum button and the save all
    // pass it on.
    if (ConfigGeralStore* c = m_ctx.atual(&Contexto::config)) m_formula = imp::leAjustes(*c).formulaTotal;
    else m_formula = QStringLiteral("<Valor_padrao>");
    LoadDadosNFE();
    PageFechamento->setCurrentWidget(tabItens);
    edtEmissao->setFocus();
}

// Reads the invoice into m_nota and copies it to the widgets. When it is not found, the message is
// shown and m_carregada stays false, which makes recalcula and somaTotalNota do nothing and
// btnSalvarClick refuse to save.
bool TfrmVendasBDv40_V2_ImpExp_Edit::LoadDadosNFE()
{
    // A key text that is no number finds nothing.
    const auto numero = [](const QString& t) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        return ok ? v : 0;
    };
    bool achou = false;
    // Without a data module achou stays false, so the case ends in the same message as an unknown
    // invoice.
    if (m_ctx.aplicativo) m_nota = imp::leNotaImportacao(*m_ctx.aplicativo, numero(NroVen), numero(CodCli), numero(Integrador), &achou);
    if (!achou) {
        const QString msg = QString::fromUtf8("Nota fiscal não localizada");
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(msg, QStringLiteral("Mensagem"), 3);
        else vk::ui::ShowMessage(msg, QStringLiteral("Mensagem"));
        return false;
    }
    const auto fmt = vk::ui::regionalFormat();
    lblCodCliente->setText(QString::number(m_nota.cliente));
    // The name kept with the invoice, else the customer's register.
    QString nome = m_nota.nomCli;
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber); r && nome.isEmpty())
        nome = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), m_nota.cliente}}, QStringLiteral("NOME"))
                   .value(QStringLiteral("NOME")).toString().trimmed();
    lblCliente->setText(nome);
    poeData(edtEmissao, m_nota.emissao);
    poeData(edtSaida, m_nota.saida);
    // Hours and minutes are enough for the mask: "14:30:00" becomes "14:30".
    edtHora->setText(m_nota.horaSaida.left(5));
    // The old rows go first, so that loading does not add to what the table already holds. Each
    // item is then appended and posted on its own.
    tblItensNota.EmptyDataSet();
    for (const imp::ItemAlteravel& i : m_nota.itens) {
        tblItensNota.Append();
        const auto f = [this](const char* c) { return tblItensNota.FieldByName(QLatin1String(c)); };
        f("control").setValue(i.control);
        f("COD_MER").setValue(i.produto);
        f("cod_bar").setValue(i.codBar.left(30));
        f("nom_mer").setValue(i.nome.left(50));
        f("cfop").setValue(i.cfop);
        f("cst").setValue(i.cst);
        f("nro_adicao").setValue(i.adicao);
        f("nro_sequencia").setValue(i.sequencia);
        f("QTD_MER").setAsDecimal(i.quantidade);
        for (const ColunaItem& c : kValores) f(c.campo).setAsDecimal(i.*(c.valor));
        tblItensNota.Post();
    }
    // The cursor stands on the last item after the loop; the grid should open on the first.
    tblItensNota.First();
    gridItens->refresh();
    // Shows the totals as they were stored. They are not recalculated here; that happens when the
    // totals page is opened, or on saving.
    mostraTotais();
    // The two typed totals are filled here and not in mostraTotais, which runs after each
    // calculation and would otherwise rewrite what the user is typing.
    edtVlrDes->setText(dinheiro(m_nota.totais.vlrDes));
    edtAfrmm->setText(dinheiro(m_nota.totais.afrmm));
    edtNomTra->setText(m_nota.nomTra.left(40));
    edtEndTra->setText(m_nota.endTra.left(40));
    edtMunTra->setText(m_nota.cidTra.left(40));
    edtUfTra->setText(m_nota.ufTra);
    edtCnpjTra->setText(m_nota.cnpjTra.left(18));
    edtIeTra->setText(m_nota.ieTra.left(15));
    edtPlaca->setText(m_nota.plaVei);
    edtUfVeiculo->setText(m_nota.ufVei);
    // Selects the entry with the stored digit: "2" gives "2 - Destinatário - FOB". An empty stored
    // value matches each entry in turn, so the last one, "9 - Sem frete", stays selected. A digit
    // that is not in the list leaves the choice as it was.
    for (int i = 0; i < cmbFrete->count(); ++i)
        if (cmbFrete->itemText(i).startsWith(m_nota.freCta.left(1))) cmbFrete->setCurrentIndex(i);
    edtQuantidade->setText(vk::ui::formatNumber(m_nota.quantidade, 0, fmt));
    edtNumero->setText(vk::ui::formatNumber(m_nota.numero, 0, fmt));
    edtEspecie->setText(m_nota.especie);
    edtMarca->setText(m_nota.marca);
    edtPesoBruto->setText(vk::ui::formatNumber(m_nota.pesoBruto, 3, fmt));
    edtPesoLiquido->setText(vk::ui::formatNumber(m_nota.pesoLiquido, 3, fmt));
    memoObs->setPlainText(m_nota.observacao);
    edtNroDi->setText(m_nota.nroDi);
    poeData(edtDataDi, m_nota.dataDi);
    edtLocalDesemb->setText(m_nota.localDesemb);
    edtUfDesemb->setText(m_nota.ufDesemb);
    poeData(edtDataDesemb, m_nota.dataDesemb);
    // A stored text that is not in the list gives index -1: nothing is selected and currentText is
    // empty. The same holds for the next combo.
    cmbVia->setCurrentIndex(cmbVia->findText(m_nota.via));
    cmbIntermediacao->setCurrentIndex(cmbIntermediacao->findText(m_nota.intermediacao));
    // Set last, so that no recalculation can start from boxes that are only partly filled.
    m_carregada = true;
    return true;
}

// Copies m_nota.totais to the read-only boxes without calculating anything. Callers must update
// m_nota.totais first or the old figures are shown again.
void TfrmVendasBDv40_V2_ImpExp_Edit::mostraTotais()
{
    const imp::Totais& t = m_nota.totais;
    const std::pair<QLineEdit*, const Decimal*> campos[] = {{edtVlrPro, &t.vlrPro}, {edtBaseIcms, &t.baseIcms}, {edtVlrIcms, &t.vlrIcms},
                                                            {edtVlrIpi, &t.vlrIpi}, {edtVlrFre, &t.vlrFre},     {edtVlrSeg, &t.vlrSeg},
                                                            {edtVlrOut, &t.vlrOut}, {edtVlrPis, &t.vlrPis},     {edtVlrCofins, &t.vlrCofins},
                                                            {edtVlrII, &t.vlrII},   {edtVlrTot, &t.vlrTot}};
    for (const auto& [e, valor] : campos) e->setText(dinheiro(*valor));
}

// Rebuilds the item list from the table. It sees posted rows, so a cell still being edited must be
// posted first, as recalcula and btnSalvarClick do with postRow.
void TfrmVendasBDv40_V2_ImpExp_Edit::leItens(imp::NotaAlteravel& n) const
{
    // The list arrives as a copy of the loaded items; without clearing it each item would be there
    // twice.
    n.itens.clear();
    // Reading the rows moves the table's cursor, which is not const. The method stays const in
    // effect by putting the cursor back at the end.
    auto& t = const_cast<vk::db::MemTable&>(tblItensNota);
    const int atual = t.RecNo();
    for (t.First(); !t.Eof(); t.Next()) {
        imp::ItemAlteravel i;
        const auto f = [&t](const char* c) { return t.FieldByName(QLatin1String(c)); };
        i.control = f("control").AsInteger();
        i.produto = f("COD_MER").AsInteger();
        i.codBar = f("cod_bar").AsString();
        i.nome = f("nom_mer").AsString();
        i.cfop = f("cfop").AsString();
        i.cst = f("cst").AsString();
        i.adicao = f("nro_adicao").AsInteger();
        i.sequencia = f("nro_sequencia").AsInteger();
        i.quantidade = f("QTD_MER").AsDecimal();
        for (const ColunaItem& c : kValores) i.*(c.valor) = f(c.campo).AsDecimal();
        n.itens << i;
    }
    // An empty table has no row to go back to, hence the test.
    if (atual > 0) t.setRecNo(atual);
}

// Builds the invoice as the form shows it now, without changing m_nota. A bad box does not stop
// the reading: it counts as zero and the first complaint goes to erro. Whoever saves must pass
// erro and test it; recalcula and somaTotalNota leave it out and work with the zeros.
imp::NotaAlteravel TfrmVendasBDv40_V2_ImpExp_Edit::nota(QString* erro) const
{
    const auto fmt = vk::ui::regionalFormat();
    QString primeiro;
    // A box that does not read as a number (or reads below zero) is named; empty reads 0.
    const auto num = [&](QLineEdit* e, const QString& rotulo) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) return Decimal();
        const std::optional<Decimal> v = vk::ui::parseDecimal(t, fmt);
        if (!v || *v < Decimal()) {
            // Keeps the first complaint, so the user is told about one box at a time, in the order
            // in which they are read.
            if (primeiro.isEmpty()) primeiro = QString::fromUtf8("%1: '%2' não é um valor válido.").arg(rotulo, t);
            return Decimal();
        }
        return *v;
    };
    // Starting from the loaded invoice keeps the data that has no box here, such as the customer
    // and the carrier's code.
    imp::NotaAlteravel n = m_nota;
    n.emissao = dataDe(edtEmissao);
    n.saida = dataDe(edtSaida);
    const QString hora = edtHora->text();
    n.horaSaida = hora.trimmed() == QLatin1String(":") ? QString() : hora;
    // An empty hour is allowed. "25:00" fits the mask but is no time, so it is refused here, as is
    // an hour with a digit left out.
    if (!n.horaSaida.isEmpty() && !QTime::fromString(n.horaSaida, QStringLiteral("HH:mm")).isValid() && primeiro.isEmpty())
        primeiro = QString::fromUtf8("Hora da saída: '%1' não é uma hora válida.").arg(n.horaSaida);
    leItens(n);
    // The two typed totals are rounded to cents before they enter the calculation, so the sum uses
    // the same values that are saved.
    n.totais.vlrDes = ArredondaCasas(2, num(edtVlrDes, QStringLiteral("Valor de Desconto")));
    n.totais.afrmm = ArredondaCasas(2, num(edtAfrmm, QStringLiteral("Valor da AFRMM")));
    n.nomTra = edtNomTra->text().trimmed();
    n.endTra = edtEndTra->text().trimmed();
    n.cidTra = edtMunTra->text().trimmed();
    n.ufTra = edtUfTra->text().trimmed().toUpper();
    n.cnpjTra = edtCnpjTra->text().trimmed();
    n.ieTra = edtIeTra->text().trimmed();
    n.plaVei = edtPlaca->text().toUpper();
    n.ufVei = edtUfVeiculo->text().trimmed().toUpper();
    // Saves just the code: "9 - Sem frete" gives "9".
    n.freCta = cmbFrete->currentText().left(1);
    n.quantidade = num(edtQuantidade, QStringLiteral("Quantidade"));
    n.numero = num(edtNumero, QString::fromUtf8("Número"));
    n.especie = edtEspecie->text().trimmed();
    n.marca = edtMarca->text().trimmed();
    n.pesoBruto = num(edtPesoBruto, QStringLiteral("Peso bruto"));
    n.pesoLiquido = num(edtPesoLiquido, QString::fromUtf8("Peso líquido"));
    n.observacao = memoObs->toPlainText();
    n.nroDi = edtNroDi->text().trimmed();
    n.dataDi = dataDe(edtDataDi);
    n.localDesemb = edtLocalDesemb->text().trimmed();
    n.ufDesemb = edtUfDesemb->text().trimmed().toUpper();
    n.dataDesemb = dataDe(edtDataDesemb);
    n.via = cmbVia->currentText();
    n.intermediacao = cmbIntermediacao->currentText();
    if (erro) *erro = primeiro;
    return n;
}

// Posts the cell being edited so that its value counts, works out the totals on a fresh copy and
// keeps just the totals in m_nota. The other typed data stays in the widgets until the save. It
// also serves the "Próximo" button, which is why it ends on the totals page.
void TfrmVendasBDv40_V2_ImpExp_Edit::recalcula()
{
    if (!m_carregada) return;
    gridItens->postRow();
    imp::NotaAlteravel n = nota();
    imp::recalcula(n, m_formula);
    m_nota.totais = n.totais;
    mostraTotais();
    // The test avoids setting a page that is already current, as when the page change itself
    // called this method.
    if (PageFechamento->currentWidget() != tabTotais) PageFechamento->setCurrentWidget(tabTotais);
}

// Takes the typed discount and AFRMM and works out the final total again. The other totals stay as
// the last load or recalculation left them, so changed items come in through recalcula and not
// here.
void TfrmVendasBDv40_V2_ImpExp_Edit::somaTotalNota()
{
    if (!m_carregada) return;
    const imp::NotaAlteravel n = nota();
    m_nota.totais.vlrDes = n.totais.vlrDes;
    m_nota.totais.afrmm = n.totais.afrmm;
    m_nota.totais.vlrTot = imp::somaTotalNota(m_nota, m_formula);
    mostraTotais();
}

// Copies a carrier from the register to the boxes, where the texts can still be edited. A code of
// zero or below, or one without a row, leaves the carrier already shown.
void TfrmVendasBDv40_V2_ImpExp_Edit::transportadorEscolhido(int cod)
{
    if (cod <= 0 || !m_ctx.aplicativo) return;
    const QVariantMap t = m_ctx.aplicativo->primeiraLinha(QStringLiteral("TRANSPORTADORES"), QStringLiteral("COD_TRA = :c"), {{QStringLiteral("c"), cod}},
                                                          QStringLiteral("NOME_TRA, PLA_VEI, UF_VEI, END_TRA, CNPJ_TRA, IE_TRA, UF_TRA, CID_TRA"));
    if (t.isEmpty()) return;
    const auto s = [&t](const char* k) { return t.value(QLatin1String(k)).toString().trimmed(); };
    // The code has no box. It is kept in m_nota, and nota() carries it to the save because it
    // starts from a copy of m_nota.
    m_nota.transportador = cod;
    edtNomTra->setText(s("NOME_TRA").left(40));
    edtPlaca->setText(s("PLA_VEI"));
    edtUfVeiculo->setText(s("UF_VEI"));
    edtEndTra->setText(s("END_TRA").left(40));
    edtCnpjTra->setText(s("CNPJ_TRA").left(18));
    edtIeTra->setText(s("IE_TRA").left(15));
    edtUfTra->setText(s("UF_TRA"));
    edtMunTra->setText(s("CID_TRA").left(40));
    edtQuantidade->setFocus();
}

// Puts a stored history text into the observations. A missing code or row returns before the memo
// is touched, so nothing is cleared without a replacement.
void TfrmVendasBDv40_V2_ImpExp_Edit::historicoEscolhido(int cod)
{
    if (cod <= 0 || !m_ctx.aplicativo) return;
    const QVariantMap h = m_ctx.aplicativo->primeiraLinha(QStringLiteral("HISTORICOS"), QStringLiteral("COD_HIS = :c"), {{QStringLiteral("c"), cod}},
                                                          QStringLiteral("HIS_NOTA"));
    if (h.isEmpty()) return;
    // appendPlainText starts a new paragraph, so adding an empty one leaves a blank line between
    // the old text and the new. Unchecked, the history replaces what was typed.
    if (chkAdicionarObs->isChecked()) memoObs->appendPlainText(QString());
    else memoObs->clear();
    memoObs->appendPlainText(h.value(QStringLiteral("HIS_NOTA")).toString());
}

// Returns true when the invoice was saved and the form closed. Each step can stop the save and
// keep the form open: the question, the invoice that was not loaded, the grid row, the boxes and
// the write itself.
bool TfrmVendasBDv40_V2_ImpExp_Edit::btnSalvarClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const QString pergunta = QStringLiteral("Confirma alteração da nota ?");
    if (!(u ? u->Confirma(pergunta, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(pergunta, QStringLiteral("Pergunta")))) return false;
    // An invoice that was not found is not saved over.
    if (!m_carregada) {
        MensagemAtencao(QString::fromUtf8("Nota fiscal não localizada"));
        return false;
    }
    // The row being edited must be in the table before nota() reads it. A refused row stops the
    // save here, before anything is written.
    if (!gridItens->postRow()) return false;
    QString erro;
    imp::NotaAlteravel n = nota(&erro);
    if (!erro.isEmpty()) {
        MensagemAtencao(erro);
        return false;
    }
    // Recalculates even if the totals page was never opened, so the totals written belong to the
    // items written with them.
    imp::recalcula(n, m_formula);
    m_nota.totais = n.totais;
    mostraTotais();
    // Writes the copy. m_nota takes over the typed data once the write has succeeded, so after a
    // failure it still holds the loaded invoice, apart from the new totals.
    const vk::Gravacao g = imp::gravaAlteracaoImportacao(m_ctx, n);
    if (!g) {
        // A failed save keeps the form and what was typed.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    m_nota = n;
    done(QDialog::Accepted);
    return true;
}

// Asks before dropping the changes; a negative answer leaves the form as it is.
void TfrmVendasBDv40_V2_ImpExp_Edit::btnCancelarClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const QString pergunta = QStringLiteral("Cancelar alteração da nota ?");
    if (u ? u->Confirma(pergunta, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(pergunta, QStringLiteral("Pergunta"))) done(QDialog::Rejected);
}

// Leaves without asking and without saving, with the same Rejected result as a confirmed cancel.
void TfrmVendasBDv40_V2_ImpExp_Edit::btnVoltarClick() { done(QDialog::Rejected); }

// Receives the keys that the focused widget did not use. Escape goes on to QDialog, which rejects
// the dialog and so also passes through done.
void TfrmVendasBDv40_V2_ImpExp_Edit::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next field, except in the memo (the grid moves by itself).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != memoObs) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// QDialog's accept and reject both end in this virtual method, so saving the column layout here
// covers saving, cancelling and Escape alike. m_fechado keeps a second call from saving the layout
// again.
void TfrmVendasBDv40_V2_ImpExp_Edit::done(int r)
{
    if (!m_fechado) {
        m_fechado = true;
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->ConfigColunasGrid(gridItens, QStringLiteral("Save"), kChaveForm, true);
    }
    QDialog::done(r);
}
