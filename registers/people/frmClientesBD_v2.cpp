/*
 * Puts a customers register on top of TfrmCadastroPadrao: a table row edited through bound widgets
 * on three tabs, with extra actions for balances, credit letters, documents and vehicles. The
 * widgets write to the table through the bindings, and Atualiza reads TIPOCLI back from the table
 * to decide which fields a person, a company or a farmer shows. Checks made on leaving a field
 * come through eventFilter and act in mode 2, while the save and delete hooks settle the code,
 * derive columns and keep the copy in the main database in step. In vehicle mode the same form
 * becomes a list from which a customer's vehicles are opened.
 */
#include "frmClientesBD_v2.h"

#include "registers/people/rules/ClientesRegras.h"
#include "base/Identificadores.h"
#include "registers/common/BarraCadastro.h"
#include "registers/common/CamposCadastro.h"
#include "frmClientesSaldoContas_V2.h"
#include "frmClientesVeiculos_v2.h"

#include "base/frmfuncvkq.h"
#include "core/Uteis.h"
#include "core/frmBuscaCidades.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/ChavesCadastro.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "data/dtmReceber.h"
#include "data/dtmVeiculos.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Drives.h"
#include "platform/ui/Align.h"
#include "platform/ui/ModalDoor.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using vk::ui::Align;
using namespace vk::clientes;

namespace {

// Shared by the base form's parameters and the direct search in depoisDeAtivar, so both name this
// form by the same key.
const QString kChaveForm = QStringLiteral("FrmClientesBD_v2");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// A free function because its result feeds the base class constructor, which runs before the
// members of the form exist. The result holds plain pointers to the two data modules and to the
// table, so these must outlive the form. The context is copied first and then has its two module
// pointers replaced, so that it agrees with the references passed in.
TfrmCadastroPadrao::Parametros parametrosClientes(const Contexto& ctx, TdtmReceber& receber, TdtmAplicativo& aplicativo, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = kChaveForm;
    p.titulo = QStringLiteral("Cadastro de clientes");
    p.palavra = QStringLiteral("cliente");
    p.conexao = &receber;
    p.contexto = ctx;
    p.contexto.receber = &receber;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    // The alias c is used by both the select list and the order clause, so it must stay the same
    // in both. The where part holds for any row and filters nothing by itself. rdb$db_key is
    // Firebird's own row locator, which c.* does not bring, hence its separate mention.
    p.sqlBrowse = {QStringLiteral("Select c.rdb$db_key chave_linha, c.* From clientes c"), QStringLiteral("where (1=1)"), {}, {}, {}, {},
                   {}, QStringLiteral("order by  c.nome")};
    p.campoChave = QStringLiteral("CODIGO");
    // The generator's code is taken at Salvar (antesDeGravar), never for an insert given up.
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    p.primeiroCampo = QStringLiteral("edtTipoCli");
    p.perguntaEliminar = QStringLiteral("Eliminar o cliente ?");
    p.tituloEliminar = QStringLiteral("Pergunta");
    // Caption, field and a number kept as text, in grid order. The loop below reads captions as
    // UTF-8 because they carry accents, while field names are plain Latin-1. The third text goes
    // through toInt, so "60" becomes 60, and a text that is not a number would become 0.
    const char* const colunas[][3] = {
        {"Código", "CODIGO", "60"},  {"Nome", "NOME", "250"},         {"Fantasia", "FANTASIA", "180"},
        {"Endereço", "ENDERECO", "200"}, {"Bairro", "BAIRRO", "120"}, {"Cidade", "CIDADE", "140"},
        {"Estado", "UF", "50"},      {"CEP", "CEP", "80"},            {"Fone 1", "FONE1", "100"},
        {"Fone 2", "FONE2", "100"},  {"Fax 1", "FAX1", "100"},        {"Fax 2", "FAX2", "100"},
        {"Celular", "CELULAR", "100"}, {"Contato", "CONTATO", "120"}, {"Crédito", "CREDITO", "50"},
        {"Limite", "LIMITE", "90"},  {"CNPJ", "CNPJ", "130"},         {"CPF", "CPF", "110"},
        {"IE", "IE", "110"},         {"Identidade", "IDENTIDADE", "100"}, {"E-Mail", "EMAIL", "180"},
        {"E-Mail 2", "EMAIL2", "180"}, {"Pai", "PAI", "150"},         {"Mãe", "MAE", "150"},
        {"Cônjuge", "CONJUGE", "150"}};
    for (const auto& c : colunas)
        p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}


// The parent owns the button. It is not shown here: Qt keeps a child hidden when it is created
// under a window that is already visible, which is why montaRegistro calls show on the search
// buttons at its end. The size is a default that a caller may change, as is done for btnPastaDocs.
QToolButton* botaoBusca(QWidget* pai, const char* nome, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->resize(24, 22);
    return b;
}

} // namespace

TFrmClientesBD_v2::TFrmClientesBD_v2(const Contexto& ctx, TdtmReceber& receber, TdtmAplicativo& aplicativo, vk::db::Table& tblClientesIB,
                                     QWidget* parent)
    : TfrmCadastroPadrao(parametrosClientes(ctx, receber, aplicativo, tblClientesIB), parent), m_receber(receber),
      m_aplicativo(aplicativo)
{
    setWindowTitle(QStringLiteral("Clientes"));
    // Both settings are read once, when the form is built, so a change to them reaches the next
    // form created and not this one. campoCreditoExit uses the first to ask for a password.
    m_senhaCredito = vk::produto::ajusteLigado(parametros().contexto, "chkSenhaPadrao");
    // The setting allows repeated documents, so its sense is turned round here: setting on gives
    // m_testaDuplicado false, and edtCPFExit then skips the search for another customer with the
    // same number.
    m_testaDuplicado = !vk::produto::ajusteLigado(parametros().contexto, "chkCli_permite_cnpj");
}

// Defaulted here, where RecordPanelBuilder is a complete type, as the destruction of m_painel
// needs.
TFrmClientesBD_v2::~TFrmClientesBD_v2() = default;

// The name is taken from the page count before the page is added, so the first call gives tab1,
// the second tab2 and the third tab3. addTab makes the tab widget the owner of the page. The order
// of the calls also matters to eventFilter, which moves to a page by its index.
QWidget* TFrmClientesBD_v2::pagina(const QString& titulo)
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("tab%1").arg(tabCadastro->count() + 1));
    tabCadastro->addTab(p, titulo);
    return p;
}

// Builds the three pages and their bindings, then applies the settings, lays the lines again and
// connects the handlers. The widget pointers kept in members belong to their Qt parents, and
// m_painel stays alive because Atualiza looks up controls and captions in it by field name. Until
// this has run edtTipoCli is null, which Atualiza takes as the sign to do nothing.
void TFrmClientesBD_v2::montaRegistro()
{
    using Opcoes = vk::ui::DataBinding::Opcoes;
    vinculos().setFormato(formatoNumeros());
    tabCadastro = new QTabWidget(pnlRegistro);
    tabCadastro->setObjectName(QStringLiteral("tabCadastro"));
    auto* caixa = new QVBoxLayout(pnlRegistro);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(tabCadastro);
    tabCadastro->show(); // built while the window is being shown
    vk::ui::RecordPanelBuilder::Layout layout;
    layout.controlLeft = 170;
    m_painel = std::make_unique<vk::ui::RecordPanelBuilder>(vinculos(), layout);
    vk::ui::RecordPanelBuilder& b = *m_painel;
    Opcoes maiusculas;
    maiusculas.maiusculas = true;
    // Splits a page into two halves: the left one covers x from 0 to 595 and the right one starts
    // at 600, which leaves a gap of 5. Both need show for the same reason as the tab widget. The
    // pair is unpacked by the callers as left half, then right half.
    auto colunas = [](QWidget* pagina) {
        auto* e = new QWidget(pagina);
        e->setGeometry(0, 0, 595, 560);
        auto* d = new QWidget(pagina);
        d->setGeometry(600, 0, 600, 560);
        e->show();
        d->show();
        return std::make_pair(e, d);
    };
    // Hands the widget back as a plain QWidget so that naming can be nested in a call to line. The
    // names are more than labels: the second phone and fax edits are found again by name further
    // down.
    auto nomeia = [](QWidget* w, const char* nome) {
        w->setObjectName(QLatin1String(nome));
        return w;
    };

    // ---- Dados principais ----
    auto [p1, p1d] = colunas(pagina(QStringLiteral("Dados principais")));
    // The second text of each pair is the value stored in TIPOCLI. F, J and A are compared as they
    // stand in Atualiza and edtCPFExit, so a new kind of customer has to be handled there too.
    edtTipoCli = new vk::ui::RadioGroup(QString(), p1);
    edtTipoCli->setObjectName(QStringLiteral("edtTipoCli"));
    edtTipoCli->setItens({{QString::fromUtf8("Físico"), QStringLiteral("F")},
                          {QString::fromUtf8("Jurídico"), QStringLiteral("J")},
                          {QStringLiteral("Agricultor"), QStringLiteral("A")}},
                         3);
    edtTipoCli->setFlat(true);
    if (edtTipoCli->layout())
        edtTipoCli->layout()->setContentsMargins(2, 0, 2, 0);
    edtTipoCli->resize(330, 22);
    b.line(p1, QStringLiteral("Tipo de cliente"), edtTipoCli, QStringLiteral("TIPOCLI"));
    // line places a widget made by hand and files it under the field name, but does not bind it,
    // so a separate vincula is needed. Leaving it out gives a field that is shown but neither
    // loads nor saves, which is done on purpose for edtsalConj.
    vinculos().vincula(edtTipoCli, QStringLiteral("TIPOCLI"));
    edtCodigo = new QLabel(p1);
    b.line(p1, QString::fromUtf8("Código"), nomeia(edtCodigo, "edtCodigo"), QStringLiteral("CODIGO"));
    vinculos().vincula(edtCodigo, QStringLiteral("CODIGO"));
    edtNomeF = b.edit(p1, QStringLiteral("Nome"), QStringLiteral("NOME"), 50, maiusculas);
    nomeia(edtNomeF, "edtNomeF");
    edtFantasia = b.edit(p1, QStringLiteral("Fantasia"), QStringLiteral("FANTASIA"), 50, maiusculas);
    nomeia(edtFantasia, "edtFantasia");
    b.edit(p1, QString::fromUtf8("Endereço"), QStringLiteral("ENDERECO"), 50, maiusculas);
    b.edit(p1, QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 40, maiusculas);
    edtCepF = b.edit(p1, QStringLiteral("Cep"), QStringLiteral("CEP"), 12);
    nomeia(edtCepF, "edtCepF");
    edtCidade = b.edit(p1, QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 36, maiusculas);
    btnBuscaCidade = botaoBusca(p1, "btnBuscaCidade", QStringLiteral("Localizar cidades"));
    b.beside(edtCidade, btnBuscaCidade);
    edtUF = b.edit(p1, QStringLiteral("UF"), QStringLiteral("UF"), 4, maiusculas);
    edtPais = new QLineEdit(p1);
    // Read-only because the name has a code beside it in COD_PAIS. The country is changed through
    // btnbuscaPaisClick, which sets the two together; typing here would change the name alone.
    edtPais->setReadOnly(true);
    edtPais->resize(240, 22);
    b.line(p1, QString::fromUtf8("País"), nomeia(edtPais, "edtPais"), QStringLiteral("NOME_PAIS"));
    vinculos().vincula(edtPais, QStringLiteral("NOME_PAIS"));
    btnbuscaPais = botaoBusca(p1, "btnbuscaPais", QString::fromUtf8("Localizar países"));
    b.beside(edtPais, btnbuscaPais);
    b.edit(p1, QStringLiteral("Telefones"), QStringLiteral("FONE1"), 16);
    {
        auto* e = new QLineEdit(p1);
        e->setObjectName(QStringLiteral("edtFONE2"));
        e->resize(130, 22);
        vinculos().vincula(e, QStringLiteral("FONE2"));
        // The first phone is fetched from the builder by its field name, so this line must come
        // after the edit for FONE1 was made. The second number shares that line instead of taking
        // one of its own, and the fax pair below works the same way.
        b.beside(b.control(QStringLiteral("FONE1")), e);
    }
    b.edit(p1, QStringLiteral("FAX"), QStringLiteral("FAX1"), 16);
    {
        auto* e = new QLineEdit(p1);
        e->setObjectName(QStringLiteral("edtFAX2"));
        e->resize(130, 22);
        vinculos().vincula(e, QStringLiteral("FAX2"));
        b.beside(b.control(QStringLiteral("FAX1")), e);
    }
    b.edit(p1, QStringLiteral("Celular"), QStringLiteral("CELULAR"), 16);
    b.edit(p1, QStringLiteral("Contato"), QStringLiteral("CONTATO"), 40, maiusculas);
    edtObservacao = b.memo(p1, QString::fromUtf8("Observações"), QStringLiteral("OBS_CLI"), 420, 90);
    nomeia(edtObservacao, "edtObservacao");

    edtCategoriaF = b.combo(p1d, QStringLiteral("Grupo"), QStringLiteral("CATEGORIA"));
    nomeia(edtCategoriaF, "edtCategoriaF");
    // The combo must exist before this call, which fills it from CATCLIENTES. aoIncluir later
    // takes its first item as the group of a new customer.
    atualizaListas();
    edtCPF = b.edit(p1d, QStringLiteral("CPF"), QStringLiteral("CPF"), 18);
    nomeia(edtCPF, "edtCPF");
    lblCPF = b.caption(QStringLiteral("CPF"));
    // The company's CNPJ takes the CPF's place.
    edtCNPJ = new QLineEdit(p1d);
    edtCNPJ->setObjectName(QStringLiteral("edtCNPJ"));
    edtCNPJ->setGeometry(edtCPF->geometry());
    vinculos().vincula(edtCNPJ, QStringLiteral("CNPJ"));
    // The negative offset, one width of the CPF edit, pulls the CNPJ edit back from the place to
    // its right until it lies over it. Atualiza shows one of the two at a time and changes the
    // shared caption to match.
    b.beside(edtCPF, edtCNPJ, -edtCPF->width());
    edtRGIE = b.edit(p1d, QStringLiteral("Identidade"), QStringLiteral("IDENTIDADE"), 18, maiusculas);
    nomeia(edtRGIE, "edtRGIE");
    lblRGIE = b.caption(QStringLiteral("IDENTIDADE"));
    edtIe = b.edit(p1d, QStringLiteral("IE"), QStringLiteral("IE"), 18, maiusculas);
    nomeia(edtIe, "edtIe");
    lblie = b.caption(QStringLiteral("IE"));
    btnIsento = new QToolButton(p1d);
    btnIsento->setObjectName(QStringLiteral("btnIsento"));
    btnIsento->setText(QStringLiteral("<<< Isento de ICMS"));
    btnIsento->resize(130, 22);
    b.beside(edtIe, btnIsento);
    edtDataCadF = b.date(p1d, QStringLiteral("Cadastro"), QStringLiteral("DATA_CAD"));
    nomeia(edtDataCadF, "edtDataCadF");
    chkClienteAtivo = new QCheckBox(QStringLiteral("Cliente ativo"), p1d);
    b.line(p1d, QString(), nomeia(chkClienteAtivo, "chkClienteAtivo"), QStringLiteral("ATIVO"));
    Opcoes ativo;
    ativo.marcado = QStringLiteral("A");
    ativo.desmarcado = QStringLiteral("I");
    vinculos().vincula(chkClienteAtivo, QStringLiteral("ATIVO"), ativo);
    edtVend = b.combo(p1d, QStringLiteral("Vendedor"), QStringLiteral("COD_VEN"));
    nomeia(edtVend, "edtVend");
    // The item for no seller carries the code 0, the same value aoIncluir puts in COD_VEN, so a
    // new record opens on it. Codes are kept as text in the item data for every seller in the
    // list.
    edtVend->addItem(QStringLiteral(" Nenhum"), QStringLiteral("0"));
    for (const QVariantMap& v : m_aplicativo.linhas(QStringLiteral("VENDEDORES"), QStringLiteral("VEN_ATIVO = 'T'"), {},
                                                   QStringLiteral("NOM_VEN"), QStringLiteral("COD_VEN,NOM_VEN")))
        edtVend->addItem(v.value(QStringLiteral("NOM_VEN")).toString(), v.value(QStringLiteral("COD_VEN")).toString());
    b.edit(p1d, QStringLiteral("E-mail 1"), QStringLiteral("EMAIL"), 40)->setToolTip(QStringLiteral("Ex: e-mail1;e-mail2"));
    b.edit(p1d, QStringLiteral("E-mail 2"), QStringLiteral("EMAIL2"), 40)->setToolTip(QStringLiteral("Ex: e-mail1;e-mail2"));
    edtPlano = new QLineEdit(p1d);
    edtPlano->setReadOnly(true);
    edtPlano->resize(200, 22);
    // The account plan is stored in CARTAO_C2. Several columns of this table hold something other
    // than their name suggests: tolerance days are in RENDA_C, the special password in EMPRESA,
    // the bank in PROFISSAO, the account in DEPTO and the wedding date in FONER2. Go by the
    // binding, not the column name, when writing a query.
    b.line(p1d, QStringLiteral("Plano de contas"), nomeia(edtPlano, "edtPlano"), QStringLiteral("CARTAO_C2"));
    vinculos().vincula(edtPlano, QStringLiteral("CARTAO_C2"));
    btnBuscaPlano = botaoBusca(p1d, "btnBuscaPlano", QStringLiteral("Localizar plano de contas"));
    b.beside(edtPlano, btnBuscaPlano);
    chkPalm = new QCheckBox(QStringLiteral("Enviar cadastro venda movel"), p1d);
    b.line(p1d, QString(), nomeia(chkPalm, "chkPalm"), QStringLiteral("EXP_PALM"));
    vinculos().vincula(chkPalm, QStringLiteral("EXP_PALM"));
    btnPastaDocs = botaoBusca(p1d, "btnPastaDocs", QStringLiteral("Pastas com documentos auxiliares"));
    btnPastaDocs->setText(QStringLiteral("Documentos"));
    btnPastaDocs->resize(110, 22);
    b.line(p1d, QString(), btnPastaDocs);

    // ---- Dados análise / referência ----
    auto [p2, p2d] = colunas(pagina(QString::fromUtf8("Dados análise  / referência")));
    edtCreditoF = b.combo(p2, QString::fromUtf8("Crédito"), QStringLiteral("CREDITO"));
    nomeia(edtCreditoF, "edtCreditoF");
    // The stored credit code is the position plus one, as text: the first item is stored as 1 and
    // the fifth as 5. The order of this list is therefore part of the data, and an item put in the
    // middle would change the meaning of the customers already saved. A new customer starts at 1.
    const char* const creditos[] = {"1 - Liberado", "2 - Restrito", "3 - Bloqueado", "4 - Negativado SPC", "5 - Sem Restrição"};
    for (int i = 0; i < 5; ++i)
        edtCreditoF->addItem(QString::fromUtf8(creditos[i]), QString::number(i + 1));
    edtLimiteF = b.edit(p2, QString::fromUtf8("Limite de crédito"), QStringLiteral("LIMITE"), 14);
    nomeia(edtLimiteF, "edtLimiteF");
    b.edit(p2, QString::fromUtf8("Salário R$"), QStringLiteral("SALARIO"), 14);
    Opcoes dias;
    dias.decimais = 0; // whole days
    dias.negativos = false;
    b.edit(p2, QString::fromUtf8("Dias de tolerância"), QStringLiteral("RENDA_C"), 8, dias)->setObjectName(QStringLiteral("edtTolerancia"));
    edtSenha = b.edit(p2, QStringLiteral("Senha especial"), QStringLiteral("EMPRESA"), 20);
    nomeia(edtSenha, "edtSenha");
    edtSenha->setEchoMode(QLineEdit::Password);
    b.edit(p2, QStringLiteral("Desconto"), QStringLiteral("DESCONTO"), 10);
    edtcartao = b.edit(p2, QString::fromUtf8("Cartão fidelidade"), QStringLiteral("NRO_CARTAO"), 20);
    nomeia(edtcartao, "edtcartao");
    lblcartao = b.caption(QStringLiteral("NRO_CARTAO"));
    Opcoes texto;
    // The items below have no data attached, so the binding has to work with the text shown.
    // Without this it would look for item data that is not there.
    texto.dadoDoCombo = false;
    edtDia = b.combo(p2, QStringLiteral("Dia para vencimentos"), QStringLiteral("DIA_VENCIMENTO"), texto);
    nomeia(edtDia, "edtDia");
    edtDia->resize(60, 22);
    // Two digits padded with a zero: 0 gives 00, 7 gives 07 and 30 gives 30, which makes 31 items.
    // The padded text is what DIA_VENCIMENTO is matched against, so a plain 7 would be a different
    // value from 07.
    for (int d = 0; d <= 30; ++d)
        edtDia->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    edtModAplicacao = b.combo(p2, QString::fromUtf8("Modelo de aplicação"), QStringLiteral("TP_DIA_COB"));
    nomeia(edtModAplicacao, "edtModAplicacao");
    edtModAplicacao->resize(300, 22);
    // F and C decide how the day chosen above is to be read: as a fixed day of the month or as a
    // number of days after the issue. aoIncluir starts a customer on F.
    edtModAplicacao->addItem(QStringLiteral("Dia fixo ( todo dia XX de cada mes )"), QStringLiteral("F"));
    edtModAplicacao->addItem(QString::fromUtf8("Prazo corrido ( emissão + XX dias )"), QStringLiteral("C"));
    edtTabPreco = new QLineEdit(p2);
    edtTabPreco->setReadOnly(true);
    edtTabPreco->resize(240, 22);
    b.line(p2, QString::fromUtf8("Tabela de preços"), nomeia(edtTabPreco, "edtTabPreco"), QStringLiteral("TABELA_USO_CLI"));
    vinculos().vincula(edtTabPreco, QStringLiteral("TABELA_USO_CLI"));
    btnBuscaTabelaPrecos = botaoBusca(p2, "btnBuscaTabelaPrecos", QString::fromUtf8("Localizar tabela de preços"));
    b.beside(edtTabPreco, btnBuscaTabelaPrecos);
    chkRevenda = new QCheckBox(QString::fromUtf8("Cliente para revenda (só permitido para clientes jurídico)"), p2);
    chkRevenda->resize(400, 22);
    b.line(p2, QString(), nomeia(chkRevenda, "chkRevenda"), QStringLiteral("CARTAO_C1"));
    Opcoes revenda;
    // CARTAO_C1 keeps the words REVENDA and NAO, not a flag. aoIncluir writes NAO, which is the
    // unchecked state here.
    revenda.marcado = QStringLiteral("REVENDA");
    revenda.desmarcado = QStringLiteral("NAO");
    vinculos().vincula(chkRevenda, QStringLiteral("CARTAO_C1"), revenda);
    chkCarta = new QCheckBox(QString::fromUtf8("Imprimir carta de aniversário"), p2);
    chkCarta->resize(300, 22);
    b.line(p2, QString(), nomeia(chkCarta, "chkCarta"), QStringLiteral("IMPRIME_CARTA"));
    vinculos().vincula(chkCarta, QStringLiteral("IMPRIME_CARTA"));
    chkAtocoop = new QCheckBox(QStringLiteral("Ato Cooperativo"), p2);
    b.line(p2, QString(), nomeia(chkAtocoop, "chkAtocoop"), QStringLiteral("ATO_COOP"));
    vinculos().vincula(chkAtocoop, QStringLiteral("ATO_COOP"));
    chkNotaFiscal = new QCheckBox(QStringLiteral("Imprimir nota fiscal"), p2);
    b.line(p2, QString(), nomeia(chkNotaFiscal, "chkNotaFiscal"), QStringLiteral("COD_CID_EMP"));
    chkNotaFiscal->resize(250, 22);
    Opcoes nota;
    // The choice to print an invoice lives in COD_CID_EMP as 1 or 0. The 0 that aoIncluir writes
    // there therefore leaves the box unchecked on a new customer.
    nota.marcado = QStringLiteral("1");
    nota.desmarcado = QStringLiteral("0");
    vinculos().vincula(chkNotaFiscal, QStringLiteral("COD_CID_EMP"), nota);
    b.edit(p2d, QString::fromUtf8("Referências"), QStringLiteral("REF1"), 40, maiusculas);
    b.edit(p2d, QString(), QStringLiteral("REF2"), 40, maiusculas);
    b.edit(p2d, QString(), QStringLiteral("REF3"), 40, maiusculas);
    // A line with an empty widget, used as a heading for the bank fields below it.
    b.line(p2d, QString::fromUtf8("Dados bancários:"), new QWidget(p2d));
    b.edit(p2d, QStringLiteral("Banco"), QStringLiteral("PROFISSAO"), 30, maiusculas)->setObjectName(QStringLiteral("edtBanco"));
    b.edit(p2d, QStringLiteral("Agencia"), QStringLiteral("FONE_EMP"), 16, maiusculas)->setObjectName(QStringLiteral("edtAgencia"));
    edtConta = b.edit(p2d, QStringLiteral("Conta"), QStringLiteral("DEPTO"), 30, maiusculas);
    nomeia(edtConta, "edtConta");

    // ---- Dados adicionais - Cônjuge ----
    auto [p3, p3d] = colunas(pagina(QString::fromUtf8("Dados adicionais - Cônjuge")));
    b.date(p3, QStringLiteral("Nascimento"), QStringLiteral("DATA_NASC"));
    b.edit(p3, QStringLiteral("Pai"), QStringLiteral("PAI"), 40, maiusculas);
    b.edit(p3, QString::fromUtf8("Mãe"), QStringLiteral("MAE"), 40, maiusculas);
    b.edit(p3, QStringLiteral("Empresa de trabalho"), QStringLiteral("NOM_EMP"), 40, maiusculas);
    b.edit(p3, QString::fromUtf8("Cônjuge"), QStringLiteral("CONJUGE"), 40, maiusculas);
    b.date(p3, QString::fromUtf8("Nascimento Cônjuge"), QStringLiteral("DATA_CONJ"));
    b.edit(p3, QStringLiteral("Data casamento"), QStringLiteral("FONER2"), 12)->setObjectName(QStringLiteral("edtDataCasam"));
    b.edit(p3d, QString::fromUtf8("Empresa de trab. cônjuge"), QStringLiteral("END_EMP"), 40, maiusculas);
    b.edit(p3d, QString::fromUtf8("Fone cônjuge"), QStringLiteral("FONER3"), 16);
    b.edit(p3d, QString::fromUtf8("Ponto de referência"), QStringLiteral("CID_EMP"), 40, maiusculas);
    b.edit(p3d, QStringLiteral("Nome amigo"), QStringLiteral("CONT_EMP"), 40, maiusculas);
    // The spouse's salary is kept as text ("###0.00") in FONER1, so its edit is not bound.
    edtsalConj = new QLineEdit(p3d);
    edtsalConj->resize(120, 22);
    // The field name is given to line without binding the edit to it. mostraSalarioConjuge fills
    // this edit from FONER1, and antesDeGravar writes it back, so both must agree on the text
    // format.
    b.line(p3d, QString::fromUtf8("Salário cônjuge"), nomeia(edtsalConj, "edtsalConj"), QStringLiteral("FONER1"));
    edtCPFConj = b.edit(p3d, QString::fromUtf8("CPF cônjuge"), QStringLiteral("CPF_CONJ"), 18);
    nomeia(edtCPFConj, "edtCPFConj");

    // Settings of the installation: what the register shows.
    chkRevenda->setVisible(vk::produto::ajusteLigado(parametros().contexto, "chkBotaoRegraCST"));
    edtcartao->setVisible(vk::produto::ajusteLigado(parametros().contexto, "chkcartao_fid"));
    // isVisibleTo asks whether the edit would show if its page did. The second page is not the
    // current tab while the form is being built, so isVisible would answer false and hide the
    // caption whatever the setting says.
    lblcartao->setVisible(edtcartao->isVisibleTo(p2));
    chkAtocoop->setVisible(vk::produto::ajusteLigado(parametros().contexto, "chkAto"));
    chkPalm->setVisible(vk::produto::ajusteLigado(parametros().contexto, "chkIntegraPalm"));
    // mostraNotaFiscal is read at this point, so it has to hold its value before the record panel
    // is built.
    chkNotaFiscal->setVisible(mostraNotaFiscal);
    b.relayout();
    // The two edits found by name must keep the object names given to them above, since show is
    // called directly on what findChild returns.
    for (QWidget* w : {static_cast<QWidget*>(btnBuscaCidade), static_cast<QWidget*>(btnbuscaPais), static_cast<QWidget*>(btnBuscaPlano),
                       static_cast<QWidget*>(btnBuscaTabelaPrecos), pnlRegistro->findChild<QWidget*>(QStringLiteral("edtFONE2")),
                       pnlRegistro->findChild<QWidget*>(QStringLiteral("edtFAX2"))})
        w->show(); // placed beside their lines once the window was shown

    connect(edtTipoCli, &vk::ui::RadioGroup::escolhaMudou, this, &TFrmClientesBD_v2::edtTipoCliClick);
    connect(btnBuscaCidade, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnBuscaCidadeClick);
    connect(btnbuscaPais, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnbuscaPaisClick);
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnBuscaPlanoClick);
    connect(btnBuscaTabelaPrecos, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnBuscaTabelaPrecosClick);
    connect(btnIsento, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnIsentoClick);
    connect(btnPastaDocs, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnPastaDocsClick);
    // These are the widgets whose focus events eventFilter acts on. A field given a new branch
    // there must be added here as well, or its events do not arrive through this route.
    for (QWidget* w : {static_cast<QWidget*>(edtCPF), static_cast<QWidget*>(edtCNPJ), static_cast<QWidget*>(edtCPFConj),
                       static_cast<QWidget*>(edtNomeF), static_cast<QWidget*>(edtcartao), static_cast<QWidget*>(edtCreditoF),
                       static_cast<QWidget*>(edtLimiteF), static_cast<QWidget*>(edtSenha), static_cast<QWidget*>(edtDataCadF),
                       static_cast<QWidget*>(edtCepF), static_cast<QWidget*>(edtConta)})
        w->installEventFilter(this);
}

// Creates the four extra buttons and connects them whatever the mode, then sets which are shown.
// The vehicles button is hidden at first and takes its place on the bar in vehicle mode, where the
// record and query buttons are put away. It needs the tool bar and the standard buttons to exist
// already.
void TFrmClientesBD_v2::montaBotoesExtras()
{
    Tger_uteis& u = *dialogos();
    btnConsultaSaldo = new QToolButton(tolBar);
    btnConsultaSaldo->setObjectName(QStringLiteral("btnConsultaSaldo"));
    btnConsultaContasPagas = new QToolButton(tolBar);
    btnConsultaContasPagas->setObjectName(QStringLiteral("btnConsultaContasPagas"));
    btnPrintAutCredito = new QToolButton(tolBar);
    btnPrintAutCredito->setObjectName(QStringLiteral("btnPrintAutCredito"));
    btnEditVeiculos = new QToolButton(tolBar);
    btnEditVeiculos->setObjectName(QStringLiteral("btnEditVeiculos"));
    u.configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("saldo de clientes"), btnConsultaSaldo, 7, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("contas ja pagas pelo cliente"), btnConsultaContasPagas, 8, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Imprimir"), QString::fromUtf8("autorização de crédito"), btnPrintAutCredito, 9, tolBar, 0);
    btnConsultaSaldo->show();
    btnConsultaContasPagas->show();
    // The same setting is tested again in btnPrintAutCreditoClick, so hiding the button is not the
    // sole barrier to printing.
    btnPrintAutCredito->setVisible(vk::produto::ajusteLigado(parametros().contexto, "chkMemoCredito"));
    btnEditVeiculos->hide();
    connect(btnConsultaSaldo, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnConsultaSaldoClick);
    connect(btnConsultaContasPagas, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnConsultaContasPagasClick);
    connect(btnPrintAutCredito, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnPrintAutCreditoClick);
    connect(btnEditVeiculos, &QToolButton::clicked, this, &TFrmClientesBD_v2::btnEditVeiculosClick);
    if (modoVeiculos()) {
        // A list to open vehicles from: Voltar, the vehicles button, the search and navigation.
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(btnIncluir), static_cast<QAbstractButton*>(btnEditar),
                                   static_cast<QAbstractButton*>(btnEliminar), static_cast<QAbstractButton*>(btnSalvar),
                                   static_cast<QAbstractButton*>(btnCancelar), static_cast<QAbstractButton*>(btnConsultaSaldo),
                                   static_cast<QAbstractButton*>(btnConsultaContasPagas),
                                   static_cast<QAbstractButton*>(btnPrintAutCredito)})
            vk::produto::escondeBotaoBarra(b);
        vk::produto::escondeSeparadorBarra(tolBar, 4);
        vk::produto::escondeSeparadorBarra(tolBar, 6);
        u.configuraBotoesSpeed(QStringLiteral("Editar"), QString::fromUtf8("veículos de clientes"), btnEditVeiculos, 2, tolBar, 0);
        btnEditVeiculos->show();
    }
}

// The vehicles button is left out because it belongs to vehicle mode, in which these three are
// hidden. tiposExtras returns one kind for each button here, so the two lists must grow together.
QList<QAbstractButton*> TFrmClientesBD_v2::botoesExtras() const
{
    return {btnConsultaSaldo, btnConsultaContasPagas, btnPrintAutCredito};
}

QStringList TFrmClientesBD_v2::tiposExtras() const
{
    // Enabled in browse only.
    return {QStringLiteral("Incluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir")};
}

// Finishes what depends on the form being active: button images, the title of vehicle mode and a
// customer left to open on. Atualiza comes last, so the panel is fitted to the row on which the
// direct search may have placed the list.
void TFrmClientesBD_v2::depoisDeAtivar()
{
    Tger_uteis& u = *dialogos();
    u.configuraImagemSpeed(btnBuscaCidade, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidades"));
    u.configuraImagemSpeed(btnbuscaPais, QStringLiteral("ico-search.bmp"), QString::fromUtf8("Localizar países"));
    u.configuraImagemSpeed(btnBuscaPlano, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
    u.configuraImagemSpeed(btnBuscaTabelaPrecos, QStringLiteral("ico-search.bmp"), QString::fromUtf8("Localizar tabela de preços"));
    if (modoVeiculos()) {
        setWindowTitle(QStringLiteral("Clientes"));
        if (auto* titulo = pnlTolBarTitulo->findChild<QLabel*>())
            titulo->setText(QString::fromUtf8("Cadastro de veículos de clientes"));
    }
    // Another screen may have left a customer to open on.
    if (parametros().contexto.atual(&Contexto::config)) {
        // The number is a customer code, searched by the codigo field. Zero, which is also the
        // default passed in, or a negative number means that no customer is waiting, and the list
        // stays where it is.
        const int direto = parametros().contexto.atual(&Contexto::config)->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("0"), QStringLiteral("Buscar_Zerar"));
        if (direto > 0)
            dialogos()->Faz_pesquisa_direta(browse(), listFiltro, direto, QStringLiteral("codigo"), kChaveForm);
    }
    Atualiza();
}

// Each change of mode goes back to the first page. The test on tabCadastro covers a change that
// arrives before montaRegistro has built the pages.
void TFrmClientesBD_v2::aoMudarModo(int modo)
{
    if (tabCadastro)
        tabCadastro->setCurrentIndex(0);
    // Forms of later subsystems: enabled once their owner set them.
    if (modo == 1) {
        // The button follows whether a function was assigned, so it stays grey where no screen for
        // paid accounts was registered. The click handler makes the same test before calling.
        btnConsultaContasPagas->setEnabled(static_cast<bool>(TfrmClientesSaldoContas_V2::abreContasJaPagas));
        btnPrintAutCredito->setEnabled(static_cast<bool>(imprimeCartaCredito));
    }
}

// In vehicle mode customers are not added from here, so the call ends before the base can start an
// insert. Otherwise Atualiza follows the base, since the panel may still be arranged for the type
// of the customer shown before.
void TFrmClientesBD_v2::btnIncluirClick()
{
    if (modoVeiculos())
        return;
    TfrmCadastroPadrao::btnIncluirClick();
    Atualiza();
}

// Starting values of a new customer. They have to match what the bindings of montaRegistro
// understand: A for an active customer, 1 for free credit, NAO for no resale, F for a fixed day.
// When the groups list is empty, CATEGORIA is left unset instead of being given a code that does
// not exist.
void TFrmClientesBD_v2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    auto poe = [&t](const char* campo, const QVariant& v) { t.FieldByName(QLatin1String(campo)).setValue(v); };
    poe("TIPOCLI", QStringLiteral("F"));
    poe("COD_PAIS", kCodigoBrasil);
    poe("NOME_PAIS", QStringLiteral("BRASIL"));
    poe("BANCO1", QString::number(kCodigoBrasil));
    poe("BANCO2", QStringLiteral("BRASIL"));
    poe("COD_CIDADE", 0);
    poe("DATA_CAD", QDate::currentDate());
    poe("ATIVO", QStringLiteral("A"));
    poe("COD_VEN", 0);
    poe("EXP_PALM", QStringLiteral("T"));
    poe("LIMITE", 0);
    poe("SALARIO", 0);
    poe("CREDITO", QStringLiteral("1"));
    poe("RENDA_C", 0);
    poe("RENDA", 0);
    poe("DESCONTO", 0);
    poe("TP_DIA_COB", QStringLiteral("F"));
    poe("CARTAO_C1", QStringLiteral("NAO"));
    poe("ATO_COOP", QStringLiteral("F"));
    poe("COD_CID_EMP", 0);
    poe("DIA_CLI", 0);
    poe("MES_CLI", 0);
    poe("DIA_CON", 0);
    poe("MES_CON", 0);
    // Text with a point and two decimals, the form in which antesDeGravar writes this column, and
    // not the format of the screen.
    poe("FONER1", QStringLiteral("0.00"));
    // The group the groups list opens on: the first by name.
    if (edtCategoriaF->count() > 0)
        poe("CATEGORIA", edtCategoriaF->itemData(0).toInt());
}

// In vehicle mode editing means opening the vehicles of the current customer, and the record
// itself is not touched. In the normal case the base may leave the form outside mode 2, so the
// panel is refreshed when the edit has really begun.
void TFrmClientesBD_v2::btnEditarClick()
{
    if (modoVeiculos()) {
        btnEditVeiculosClick();
        return;
    }
    TfrmCadastroPadrao::btnEditarClick();
    if (modo() == 2)
        Atualiza();
}

// Reloads the groups by name while keeping the choice by its code, since the position can change
// when groups are added or renamed. If the chosen group is gone, findData gives -1 and the combo
// is left with no selection.
void TFrmClientesBD_v2::atualizaListas()
{
    // Holds back the combo's signals during clear and refill. Without it these steps would look
    // like choices made by the user to whatever listens to the combo.
    const QSignalBlocker calado(edtCategoriaF);
    const QVariant atual = edtCategoriaF->currentData();
    edtCategoriaF->clear();
    for (const QVariantMap& g : m_receber.linhas(QStringLiteral("CATCLIENTES"), QStringLiteral("1=1"), {},
                                                 QStringLiteral("CATEGORIA"), QStringLiteral("CONTROL,CATEGORIA")))
        edtCategoriaF->addItem(g.value(QStringLiteral("CATEGORIA")).toString(), g.value(QStringLiteral("CONTROL")).toString());
    edtCategoriaF->setCurrentIndex(edtCategoriaF->findData(atual));
}

// The choice is written to the table before Atualiza runs, because Atualiza takes the type from
// the table and not from the radio group. Outside an edit nothing is written, so moving through
// the list, which also changes the group, leaves the rows untouched.
void TFrmClientesBD_v2::edtTipoCliClick()
{
    vk::db::Table& t = *parametros().tabela;
    if (modo() == 2 && t.State() != vk::db::DataSetState::Browse && !edtTipoCli->valor().isEmpty())
        t.FieldByName(QStringLiteral("TIPOCLI")).setValue(edtTipoCli->valor());
    Atualiza();
}

// Turns the stored text into the number format of the screen with two decimals. An empty or
// unreadable text, or no current row, shows zero.
void TFrmClientesBD_v2::mostraSalarioConjuge()
{
    vk::db::Table& t = *parametros().tabela;
    // A table with no rows can still have a current record while one is being inserted, so being
    // empty rules out a row in the browse state alone.
    const bool temLinha = t.Active() && (!t.IsEmpty() || t.State() != vk::db::DataSetState::Browse);
    const auto valor = vk::Decimal::fromString(temLinha ? t.FieldByName(QStringLiteral("FONER1")).AsString().trimmed() : QString());
    edtsalConj->setText(vk::ui::formatNumber(valor.value_or(vk::Decimal()), 2, formatoNumeros()));
}

// Arranges the panel for the type in the current row. J shows the CNPJ and the IE; A shows the
// CPF, the identity card and the IE; F, or another value, shows the CPF and the identity card.
// With no row the form is laid out as for F. It can be called repeatedly, as it sets visibility
// from the row and does not toggle it.
void TFrmClientesBD_v2::Atualiza()
{
    if (!edtTipoCli)
        return;
    vk::db::Table& t = *parametros().tabela;
    const bool temLinha = t.Active() && (!t.IsEmpty() || t.State() != vk::db::DataSetState::Browse);
    const QString tipo = temLinha ? t.FieldByName(QStringLiteral("TIPOCLI")).AsString().trimmed().toUpper() : QStringLiteral("F");
    const bool juridico = tipo == QLatin1String("J");
    const bool agricultor = tipo == QLatin1String("A");
    lblCPF->setText(juridico ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    edtCPF->setVisible(!juridico);
    edtCNPJ->setVisible(juridico);
    // A company shows its IE where a person shows the identity card; a farmer shows both.
    lblRGIE->setText(QStringLiteral("Identidade"));
    edtRGIE->setVisible(!juridico);
    lblRGIE->setVisible(!juridico);
    edtIe->setVisible(juridico || agricultor);
    lblie->setVisible(juridico || agricultor);
    btnIsento->setVisible(juridico || agricultor);
    // Personal data that a company does not have. These are looked up by field name and may be on
    // any page: SALARIO is on the second, the others on the third. Hiding does not clear the
    // columns, so their values stay in the row.
    for (const char* campo : {"DATA_NASC", "PAI", "MAE", "NOM_EMP", "CONJUGE", "DATA_CONJ", "FONER2", "SALARIO"}) {
        if (QWidget* w = m_painel->control(QLatin1String(campo)))
            w->setVisible(!juridico);
        if (QLabel* l = m_painel->caption(QLatin1String(campo)))
            l->setVisible(!juridico);
    }
    // Laid again after the visibility is settled, as the lines have to follow what is now shown.
    m_painel->relayout();
    mostraSalarioConjuge();
}

// Checks the CPF or CNPJ on leaving it and returns whether the number can stay. The order matters:
// strip, mask, store, validate, then look for another customer, since the search compares masked
// text with masked text. Outside an edit it accepts at once. On refusal the focus goes back to the
// field through setFocus; eventFilter does not use the result.
bool TFrmClientesBD_v2::edtCPFExit()
{
    vk::db::Table& t = *parametros().tabela;
    if (modo() != 2 || t.State() == vk::db::DataSetState::Browse)
        return true;
    // A farmer counts as a person here: A is not J, so the CPF edit is read and the number is
    // validated with F.
    const bool juridico = t.FieldByName(QStringLiteral("TIPOCLI")).AsString().trimmed().toUpper() == QLatin1String("J");
    QLineEdit* edit = juridico ? edtCNPJ : edtCPF;
    const QString campo = juridico ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
    // The number whole: an alphanumeric CNPJ keeps its letters.
    const QString digitos = vk::ident::semPontuacao(edit->text());
    // An empty field is accepted, and the column is emptied too. Clearing the edit also removes
    // punctuation left behind: a text of dots and a dash has nothing in it once stripped.
    if (digitos.isEmpty()) {
        edit->clear();
        t.FieldByName(campo).setValue(QString());
        return true;
    }
    // Kept with its mask, as the installed data holds it.
    const QString masked = FormataMascara(digitos, campo);
    edit->setText(masked);
    t.FieldByName(campo).setValue(masked);
    if (!ValidaCpfCnpj(masked, juridico ? QStringLiteral("J") : QStringLiteral("F"), true)) {
        edit->setFocus();
        return false;
    }
    // A number that documentoVazio reports as blank is not searched for, since it does not
    // identify one customer.
    if (!m_testaDuplicado || documentoVazio(masked))
        return true;
    // The customer's own code is passed so that saving a record again does not report it as a
    // duplicate of itself.
    const QVariantMap outro = outroClienteCom(m_receber, campo, masked, t.FieldByName(QStringLiteral("CODIGO")).AsInteger());
    if (outro.isEmpty())
        return true;
    dialogos()->Confirma(QStringLiteral("Este %1 esta cadastrado para o cliente \r\n").arg(campo)
                            + outro.value(QStringLiteral("NOME")).toString(),
                        QStringLiteral("Mensagem"), 3);
    // The type is looked at after the message, so a farmer's user is told of the other record and
    // the number is still kept.
    const QString tipo = t.FieldByName(QStringLiteral("TIPOCLI")).AsString().trimmed().toUpper();
    if (tipo == QLatin1String("A"))
        return true; // several farmers' records may share a CPF
    // The repeated number is replaced in both the edit and the table, so it is not left in the row
    // if the user goes on to save.
    const QString zeros = juridico ? QStringLiteral("00.000.000/0000-00") : QStringLiteral("000.000.000-00");
    edit->setText(zeros);
    t.FieldByName(campo).setValue(zeros);
    edit->setFocus();
    return false;
}

bool TFrmClientesBD_v2::edtCPFConjExit()
{
    return vk::produto::confereCpf(edtCPFConj);
}

void TFrmClientesBD_v2::edtNomeFEnter()
{
    const int codigo = parametros().tabela->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    if (codigo != m_codigoNome)
        m_codigoNome = codigo;
}

// Warns about another customer with the same name but lets it stand, as two people may share one.
// The text is put in upper case before the search because the name edit stores it that way.
void TFrmClientesBD_v2::edtNomeFExit()
{
    if (modo() != 2)
        return;
    const int codigo = parametros().tabela->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    const QVariantMap outro = outroClienteCom(m_receber, QStringLiteral("NOME"), edtNomeF->text().toUpper(), codigo);
    if (!outro.isEmpty())
        dialogos()->Confirma(QString::fromUtf8("Este nome já esta cadastrado com o código ") + outro.value(QStringLiteral("CODIGO")).toString(),
                            QStringLiteral("Mensagem"), 3);
}

// The result has the opposite sense to the other exit checks: true means that the card belongs to
// another customer. The number is left in the field, and the focus returns to it so that it can be
// corrected.
bool TFrmClientesBD_v2::Testacartao()
{
    if (modo() != 2)
        return false;
    const int codigo = parametros().tabela->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    const QVariantMap outro = outroClienteCom(m_receber, QStringLiteral("NRO_CARTAO"), edtcartao->text().trimmed(), codigo);
    if (outro.isEmpty())
        return false;
    dialogos()->Confirma(QString::fromUtf8("Este cartão já esta cadastrado com o código ") + outro.value(QStringLiteral("CODIGO")).toString(),
                        QStringLiteral("Mensagem"), 3);
    edtcartao->setFocus();
    return true;
}

namespace {
// For a combo this is the stored code and not the text shown, which is what allows
// campoCreditoExit to find the old item again with findData. A widget of another kind gives an
// empty text.
QString valorDoCampo(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentData().toString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}
} // namespace

// One remembered value serves the credit, limit and password fields, which works because a single
// field has the focus at a time and the value is taken again on each entry.
void TFrmClientesBD_v2::campoCreditoEnter(QWidget* edit)
{
    m_valorCredito = valorDoCampo(edit);
}

// Lets a change to a credit field stand when the password is accepted. If the limit was 500 on
// entry and is 800 on exit, a refusal puts 500 back and returns the focus. Leaving the field
// unchanged, or having the setting off, asks for nothing.
bool TFrmClientesBD_v2::campoCreditoExit(QWidget* edit)
{
    if (!m_senhaCredito || modo() != 2 || valorDoCampo(edit) == m_valorCredito)
        return true;
    if (dialogos()->pede_senha(QString(), QString(), QStringLiteral("Padrao"))) {
        // The accepted value becomes the new reference, so leaving the field again without another
        // change does not ask for the password twice.
        m_valorCredito = valorDoCampo(edit);
        return true;
    }
    // Refused: the value the field had when it was entered comes back.
    if (auto* c = qobject_cast<QComboBox*>(edit))
        c->setCurrentIndex(c->findData(m_valorCredito));
    else if (auto* e = qobject_cast<QLineEdit*>(edit))
        e->setText(m_valorCredito);
    edit->setFocus();
    return false;
}

void TFrmClientesBD_v2::edtDataCadFEnter()
{
    if (modo() == 2)
        edtDataCadF->setDate(QDate::currentDate());
}

void TFrmClientesBD_v2::edtCepFExit()
{
    if (modo() == 2)
        vk::produto::buscaCepCidade(parametros().contexto, edtCepF, edtUF, edtCidade);
}

// The lambda passes garanteEdicao to the picker, so whether the record may be edited is answered
// inside it. btnIsentoClick makes the same check directly.
void TFrmClientesBD_v2::btnBuscaCidadeClick()
{
    vk::produto::escolheCidade(edtCidade, edtUF, edtCepF, [this] { return garanteEdicao(); });
}

// A country chosen outside mode 2 is dropped; unlike the city search, this one does not start an
// edit. The code goes straight to the table because no widget is bound to it, while the name goes
// through the bound edit.
void TFrmClientesBD_v2::btnbuscaPaisClick()
{
    TfrmBuscaCidades busca;
    busca.PaisEscolhido = edtPais->text();
    busca.ModoBusca = QStringLiteral("P");
    if (vk::ui::execModal(busca) != QDialog::Accepted || modo() != 2)
        return;
    vk::db::Table& t = *parametros().tabela;
    t.FieldByName(QStringLiteral("COD_PAIS")).setValue(busca.CodPaisEscolhido);
    edtPais->setText(busca.PaisEscolhido);
    // A customer abroad has no Brazilian city, state or postal code, so fixed values fill the
    // three fields: EXTERIOR, EX and 99.999-999.
    if (busca.CodPaisEscolhido != kCodigoBrasil) {
        edtCidade->setText(QStringLiteral("EXTERIOR"));
        edtUF->setText(QStringLiteral("EX"));
        edtCepF->setText(QStringLiteral("99.999-999"));
    }
}

void TFrmClientesBD_v2::btnIsentoClick()
{
    if (garanteEdicao())
        edtIe->setText(QStringLiteral("ISENTO"));
}

void TFrmClientesBD_v2::btnBuscaPlanoClick()
{
    vk::produto::escolhePlanoContas(parametros().contexto, QStringLiteral("C"), edtPlano, [this] { return garanteEdicao(); });
}

void TFrmClientesBD_v2::btnBuscaTabelaPrecosClick()
{
    const QString tabelas = dialogos()->Busca_dados_padrao({QStringLiteral("TABELA_PRECO_CLIENTE")});
    // A search given up returns nothing, and the present table stays. The edit is asked for after
    // this test, so a cancelled search does not put the record in edit.
    if (tabelas.trimmed().isEmpty())
        return;
    if (garanteEdicao())
        edtTabPreco->setText(tabelas);
}

// Reads the row from the database by the key of the list, so it holds what was saved and not what
// is being typed. An empty map stands for no current customer, and callers test for it before
// using a column.
QVariantMap TFrmClientesBD_v2::linhaAtual() const
{
    const int codigo = chaveAtual();
    if (codigo <= 0)
        return {};
    return m_receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}});
}

// The customer and limit must be set before LoadDados, which works on them. A limit that cannot be
// read counts as zero. The form lives on the stack, as execModal returns when it is closed.
void TFrmClientesBD_v2::btnConsultaSaldoClick()
{
    const QVariantMap c = linhaAtual();
    if (c.isEmpty())
        return;
    TfrmClientesSaldoContas_V2 saldo(parametros().contexto, m_receber, this);
    saldo.Codigo = c.value(QStringLiteral("CODIGO")).toInt();
    saldo.Limite = vk::decimalOf(c.value(QStringLiteral("LIMITE"))).value_or(vk::Decimal());
    saldo.Nome = c.value(QStringLiteral("NOME")).toString();
    saldo.LoadDados();
    dialogos()->ConfigFormVorlenModal(&saldo, y(), x(), height(), width(), QStringLiteral("formFilho"));
    vk::ui::execModal(saldo);
}

void TFrmClientesBD_v2::btnConsultaContasPagasClick()
{
    const QVariantMap c = linhaAtual();
    if (!c.isEmpty() && TfrmClientesSaldoContas_V2::abreContasJaPagas)
        TfrmClientesSaldoContas_V2::abreContasJaPagas(c.value(QStringLiteral("CODIGO")).toInt(), c.value(QStringLiteral("NOME")).toString());
}

// Merges the letter kept in CONFIG_GERAL under MEMOCREDITO with the customer's values, the
// company's city and today's date. It returns an empty text when there is no current customer or
// no stored letter. If the company table is closed or empty, the letter is still made, with a
// blank city.
QString TFrmClientesBD_v2::textoCartaCredito()
{
    const QVariantMap c = linhaAtual();
    if (c.isEmpty())
        return {};
    const QVariantMap modelo = m_aplicativo.primeiraLinha(QStringLiteral("CONFIG_GERAL"), QStringLiteral("CAMPO_REF = :r"),
                                                          {{QStringLiteral("r"), QStringLiteral("MEMOCREDITO")}},
                                                          QStringLiteral("MEMO_CONTRATO"));
    if (modelo.isEmpty())
        return {};
    QString cidade;
    if (parametros().contexto.atual(&Contexto::gerencia) && parametros().contexto.atual(&Contexto::gerencia)->tblEmpresa.Active() && !parametros().contexto.atual(&Contexto::gerencia)->tblEmpresa.IsEmpty())
        cidade = parametros().contexto.atual(&Contexto::gerencia)->tblEmpresa.FieldByName(QStringLiteral("CIDADEUF")).AsString().trimmed();
    return Trocar_paramentros_mensagem(modelo.value(QStringLiteral("MEMO_CONTRATO")).toString(),
                                       valoresDaCarta(c, cidade, QDate::currentDate()));
}

void TFrmClientesBD_v2::btnPrintAutCreditoClick()
{
    if (imprimeCartaCredito && vk::produto::ajusteLigado(parametros().contexto, "chkMemoCredito"))
        imprimeCartaCredito(textoCartaCredito());
}

// The path ends in the customer's code: code 37 gives cliente_37 under Documento_auxiliar in the
// program folder. While editing, the code comes from the table being edited; otherwise it comes
// from the list. A negative code is raised to 0. The call also creates the folder, with its
// parents, so the path can be opened at once.
QString TFrmClientesBD_v2::pastaDocumentos()
{
    const int codigo = modo() == 2 ? parametros().tabela->FieldByName(QStringLiteral("CODIGO")).AsInteger() : chaveAtual();
    const QString pasta = vk::os::localPath(vk::os::programFolder() + QStringLiteral("Documento_auxiliar\\cliente_")
                                            + QString::number(std::max(codigo, 0)));
    QDir().mkpath(pasta);
    return pasta;
}

void TFrmClientesBD_v2::btnPastaDocsClick()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(pastaDocumentos()));
}

// Reached from its own button and from btnEditarClick, so it checks the mode itself. The vehicles
// table is opened before the form is built, because the form receives a reference to it.
void TFrmClientesBD_v2::btnEditVeiculosClick()
{
    const QVariantMap c = linhaAtual();
    if (c.isEmpty() || !modoVeiculos() || !dtmVeiculos)
        return;
    dtmVeiculos->dtmVeiculosOpen({QStringLiteral("VeiculosIB")});
    TfrmClientesVeiculos_v2 veiculos(parametros().contexto, m_aplicativo, *dtmVeiculos->tblVeiculosIB, c.value(QStringLiteral("CODIGO")).toInt(),
                                     c.value(QStringLiteral("NOME")).toString(), this);
    dialogos()->ConfigFormVorlenModal(&veiculos, y(), x(), height(), width(), QStringLiteral("formFilho"));
    vk::ui::execModal(veiculos);
}

// Answers a single menu option, and that only when a function was assigned to it; other numbers
// are ignored.
void TFrmClientesBD_v2::menuRapidoClick(int opcao)
{
    if (opcao == 1001 && abreBloqueioClientes)
        abreBloqueioClientes();
}

// Adds the refusals to the shared message list and decides nothing itself: unlike podeEliminar, it
// neither clears the list nor tests it. The flag tells recusasAoSalvar whether the record is new.
void TFrmClientesBD_v2::validaCampos()
{
    for (const QString& m : recusasAoSalvar(*parametros().tabela, parametros().tabela->State() == vk::db::DataSetState::Insert,
                                            parametros().contexto.atual(&Contexto::config)))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), m);
}

// Completes the row before it is written. An inserted code of 1 or more that nobody else has used
// is kept, so 120 stays 120; if it is taken, the next free one replaces it. An edited row keeps
// its code, which is naturally in use by itself. derivaColunas runs after that, on a row whose
// code is settled.
void TFrmClientesBD_v2::antesDeGravar(Operacao& /*op*/)
{
    vk::db::Table& t = *parametros().tabela;
    const int codigo = t.FieldByName(QStringLiteral("CODIGO")).AsInteger();
    // A new customer takes the generator's next free code; one another workstation took
    // meanwhile is not kept.
    if (codigo < 1 || (t.State() == vk::db::DataSetState::Insert &&
                       vk::dados::chaveEmUso(m_receber, QStringLiteral("CLIENTES"), QStringLiteral("CODIGO"), codigo)))
        t.FieldByName(QStringLiteral("CODIGO"))
            .setValue(vk::dados::proximaChaveLivre(m_receber, QStringLiteral("GERA_CODIGO_CLIENTE"), QStringLiteral("CLIENTES"),
                                                   QStringLiteral("CODIGO")));
    derivaColunas(t);
    // Brings the unbound salary edit back into the row, from screen format to a number rounded to
    // two decimals and stored as text. An empty or unreadable entry is saved as zero.
    const auto salario = vk::ui::parseDecimal(edtsalConj->text(), formatoNumeros());
    t.FieldByName(QStringLiteral("FONER1")).setValue(salario.value_or(vk::Decimal()).round(2).toString());
}

// Runs inside the operation of the save. Asking for op.aplicativo before the rest brings the main
// database into that operation, which the copy made at the end relies on.
void TFrmClientesBD_v2::depoisDeGravar(Operacao& op)
{
    vk::db::Table& t = *parametros().tabela;
    op.aplicativo();
    if (biblioteca()) {
        // Receives an output of AtualizaCepCidade that this form has no use for. The call records
        // the postal code together with the state and city just saved.
        QString nada;
        biblioteca()->AtualizaCepCidade(QStringLiteral("GRAVA"), t.FieldByName(QStringLiteral("CEP")).AsString(), nada, false,
                                                t.FieldByName(QStringLiteral("UF")).AsString(),
                                                t.FieldByName(QStringLiteral("CIDADE")).AsString());
    }
    // The copy in the main database is written in the same operation: a save that fails keeps
    // neither the customer nor a refreshed copy.
    const QString codigo = QString::number(t.FieldByName(QStringLiteral("CODIGO")).AsInteger());
    dialogos()->Sincroniza_clientes(codigo, codigo, false);
}

// Collects the records that still refer to the customer and returns the verdict of the message
// list. It must be cleared first, or messages left from an earlier check would count against this
// customer.
bool TFrmClientesBD_v2::podeEliminar(int chave)
{
    dialogos()->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& m : vinculosDoCliente(m_aplicativo, m_receber, chave))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), m);
    return dialogos()->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}

void TFrmClientesBD_v2::eliminaRegistro(Operacao& op, int chave)
{
    // The base removes the customer and the next step its copy, both through the same op, so the
    // two deletions belong to one operation.
    TfrmCadastroPadrao::eliminaRegistro(op, chave);
    // The copy goes with the customer, so no screen of the main database names a deleted one.
    op.aplicativo().DeleteRegistro(QStringLiteral("CLIENTESTMP"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), chave}});
}

// Turns focus events into the enter and exit checks. Exits are acted on in mode 2 and when
// saiuDoCampo accepts the event; entries are not filtered by mode here. Leaving the account field,
// the last one of the second page, moves on to index 2, the third page.
bool TFrmClientesBD_v2::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == edtNomeF)
            edtNomeFEnter();
        else if (objeto == edtCreditoF || objeto == edtLimiteF || objeto == edtSenha)
            campoCreditoEnter(static_cast<QWidget*>(objeto));
        else if (objeto == edtDataCadF)
            edtDataCadFEnter();
    } else if (evento->type() == QEvent::FocusOut && modo() == 2 && vk::produto::saiuDoCampo(evento)) {
        if (objeto == edtCPF || objeto == edtCNPJ)
            edtCPFExit();
        else if (objeto == edtCPFConj)
            edtCPFConjExit();
        else if (objeto == edtNomeF)
            edtNomeFExit();
        else if (objeto == edtcartao)
            Testacartao();
        else if (objeto == edtCreditoF || objeto == edtLimiteF || objeto == edtSenha)
            campoCreditoExit(static_cast<QWidget*>(objeto));
        else if (objeto == edtCepF)
            edtCepFExit();
        else if (objeto == edtConta)
            tabCadastro->setCurrentIndex(2);
    }
    // The event goes on to the base in each case, so the widgets still handle their focus normally
    // after the checks.
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}
