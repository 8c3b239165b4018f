/*
 * Sets up the product register on top of the generic register form: the list query and its
 * columns, the settings that shape the window, the record tabs and the look-up combos. The
 * constructor passes a parameter block to the base, reads the settings into m_cfg and creates the
 * queries; montaRegistro relies on both, so it has to run after the constructor. The tab builders
 * register their fields in m_painel under a column name, and campo and rotulo find them again by
 * that name. abreListas then fills the combos from the queries, and ajusta_campos_de_visualizacao
 * shows or hides lines by settings and closes the gaps.
 */
#include "frmMercadorias_V2.h"

#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/dtmGerencia.h"
#include "data/dtmNFE.h"
#include "base/AvisoAbertura.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"
#include "registers/products/rules/TributacaoProduto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Names one open register window. The destructor resets it to null when the window being destroyed
// is the one it points to, so code that uses it has to test it first.
TFrmMercadorias_V2* FrmMercadorias_V2 = nullptr;

namespace {

constexpr int kTopo = 8; // the first line of the record tabs (buttons on their right side)

// Builds one column description for the grids of this form, both the product list and the two
// logs. A column given without a width gets 90.
vk::ui::DataGrid::Column coluna(const QString& titulo, const QString& campo, int largura = 90)
{
    vk::ui::DataGrid::Column c;
    c.caption = titulo;
    c.fieldName = campo;
    c.width = largura;
    return c;
}

// Fills the parameter block the base form is constructed from. It is a free function because it
// runs before the form's own members exist. The table pointer is borrowed: the constructor's
// unique_ptr owns the table and moves into m_tabela afterwards.
TfrmCadastroPadrao::Parametros parametrosProdutos(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table* tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("FrmMercadorias_V2");
    p.titulo = QStringLiteral("Cadastro de produtos");
    p.palavra = QStringLiteral("produto");
    p.conexao = &a;
    p.contexto = ctx;
    // Set on the copy inside the block, so the caller's context keeps the module it came with
    // while this form works with the one it was given.
    p.contexto.aplicativo = &a;
    p.tabela = tabela;
    // TRIBUTOS_icm is joined twice, as ic1 for the NF-e tax and ic2 for the NFC-e tax, hence the
    // separate aliases for its name and CST. The left joins keep a product in the list when its
    // department, supplier or tax code has no match. The empty entries lie between the where and
    // the order by, so a condition put there must begin with "and" and the sort stays last.
    // rdb$db_key is Firebird's own address of the row.
    p.sqlBrowse = {QStringLiteral("Select "),
                   QStringLiteral("d.nom_dep, "),
                   QStringLiteral("f.nome nome_for, f.cnpj, f.ie, "),
                   QStringLiteral("pc.desc_trib nome_PC , pc.pc_ecf, pc.cfop_ecf,"),
                   QStringLiteral("ic1.desc_trib nome_icms , ic1.cst cst_nfe,"),
                   QStringLiteral("ic2.desc_trib nome_nfce , ic2.cst cst_nfce,"),
                   QStringLiteral("m.rdb$db_key chave_linha, m.* from mercadorias m"),
                   QStringLiteral("left join departamentos d on d.cod_dep = m.dep_mer"),
                   QStringLiteral("left join fornecedores f on f.codigo = m.cod_for"),
                   QStringLiteral("left join TRIBUTOS_PC pc on pc.cod_trib = m.cod_tri_pc"),
                   QStringLiteral("left join TRIBUTOS_icm ic1 on ic1.cod_trib = m.cod_tri_icm"),
                   QStringLiteral("left join TRIBUTOS_icm ic2 on ic2.cod_trib = m.cod_tri_nfce"),
                   QStringLiteral("where m.cod_red > 0"),
                   {}, {}, {}, {}, {},
                   QStringLiteral("order by m.cod_red")};
    p.campoChave = QStringLiteral("COD_RED");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GERA_CODIGO_MERCADORIA");
    p.primeiroCampo = QStringLiteral("edtCOD_BAR");
    p.perguntaEliminar = QStringLiteral("Eliminar o produto ?");
    p.tituloEliminar = QStringLiteral("Pergunta");
    // The fields that do not belong to mercadorias are found by the names the query above gives
    // them: NOM_DEP, NOME_PC, CFOP_ECF, NOME_ICMS, CST_NFE, NOME_NFCE, CST_NFCE and NOME_FOR.
    // Renaming an alias there means renaming it here too.
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_RED"), 60),
                 coluna(QStringLiteral("Produto"), QStringLiteral("NOM_MER"), 260),
                 coluna(QString::fromUtf8("Código de barras"), QStringLiteral("COD_BAR"), 120),
                 coluna(QString::fromUtf8("Referência"), QStringLiteral("REF_MER")),
                 coluna(QStringLiteral("Apelido do cupom"), QStringLiteral("APE_CUP"), 160),
                 coluna(QStringLiteral("Departamento"), QStringLiteral("NOM_DEP"), 140),
                 coluna(QString::fromUtf8("Localização"), QStringLiteral("LOC_MER")),
                 coluna(QStringLiteral("Estoque"), QStringLiteral("QTD_EST")),
                 coluna(QString::fromUtf8("Estoque mínimo"), QStringLiteral("QTD_MIN")),
                 coluna(QStringLiteral("Unidade"), QStringLiteral("UNI_MER"), 50),
                 coluna(QStringLiteral("Valor de compra"), QStringLiteral("VLR_COM")),
                 coluna(QStringLiteral("Valor de custo"), QStringLiteral("VLR_CUS")),
                 coluna(QStringLiteral("Valor de venda"), QStringLiteral("Vlr_ven")),
                 coluna(QStringLiteral("Valor de venda 2"), QStringLiteral("Vlr_ven_2")),
                 coluna(QString::fromUtf8("Valor mínimo venda"), QStringLiteral("Vlr_ven_3")),
                 coluna(QString::fromUtf8("Data última compra"), QStringLiteral("DATA_ULTCOM")),
                 coluna(QString::fromUtf8("Data última venda"), QStringLiteral("DATA_ULTVEN")),
                 coluna(QStringLiteral("Garantia"), QStringLiteral("GARANTIA")),
                 coluna(QString::fromUtf8("Código anterior"), QStringLiteral("COD_ANT")),
                 coluna(QStringLiteral("Tributo PIS/COFINS"), QStringLiteral("NOME_PC"), 160),
                 coluna(QStringLiteral("CFOP P/C"), QStringLiteral("CFOP_ECF")),
                 coluna(QStringLiteral("Tributo NFE"), QStringLiteral("NOME_ICMS"), 160),
                 coluna(QStringLiteral("CST NFE"), QStringLiteral("CST_NFE")),
                 coluna(QStringLiteral("Tributo NFCE"), QStringLiteral("NOME_NFCE"), 160),
                 coluna(QStringLiteral("CST NFCE"), QStringLiteral("CST_NFCE")),
                 coluna(QStringLiteral("Fornecedor"), QStringLiteral("NOME_FOR"), 200),
                 coluna(QString::fromUtf8("Aplicação"), QStringLiteral("APLICACAO"), 200),
                 coluna(QString::fromUtf8("Aplicação-2"), QStringLiteral("APLICACAO2"), 200),
                 coluna(QStringLiteral("Codigo NCM"), QStringLiteral("COD_NCM"))};
    return p;
}

// Reads a yes/no setting through the context's current configuration module. Without that module
// the answer is false, so an option counts as switched off.
bool simNao(const Contexto& ctx, const char* chave)
{
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    return config && config->BuscaSimNao(QLatin1String(chave));
}

// Reads a text setting without the blanks around it. A missing configuration module gives an empty
// string, the same as a blank setting, so callers need just one test for their default.
QString texto(const Contexto& ctx, const char* chave)
{
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    return config ? config->Busca_Valor_Referencia(QLatin1String(chave)).trimmed() : QString();
}

// Makes a 22 x 22 tool button, owned by its parent widget. Without the dialogs helper it still
// gets its hint, but no picture. The object name is read as Latin-1 and the hint as UTF-8, so
// accented letters belong in the hint and not in the name.
QToolButton* botaoPequeno(Tger_uteis* dialogos, QWidget* pai, const char* nome, const char* dica, const char* figura = "ico-search.bmp")
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->resize(22, 22);
    if (dialogos)
        dialogos->configuraImagemSpeed(b, QLatin1String(figura), QString::fromUtf8(dica));
    else
        b->setToolTip(QString::fromUtf8(dica));
    return b;
}

} // namespace

// Creates the table first and hands it to the private form of the constructor, because the base
// needs a pointer to it before m_tabela can hold it.
TFrmMercadorias_V2::TFrmMercadorias_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent)
    : TFrmMercadorias_V2(ctx, aplicativo,
                         std::make_unique<vk::db::Table>(aplicativo.mainDb, QStringLiteral("MERCADORIAS"), &aplicativo.mainTx),
                         parent)
{
}

// C++ initialises the base before the members, so tabela.get() is read while the argument still
// owns the table, and the move into m_tabela comes after. Taking the pointer from the argument
// after that move would give null.
TFrmMercadorias_V2::TFrmMercadorias_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, std::unique_ptr<vk::db::Table> tabela, QWidget* parent)
    : TfrmCadastroPadrao(parametrosProdutos(ctx, aplicativo, tabela.get()), parent), m_aplicativo(aplicativo),
      m_tabela(std::move(tabela))
{
    setObjectName(QStringLiteral("FrmMercadorias_V2"));
    // NCM codes are listed with their leading zeros. The edit on the tax tab takes its digit count
    // from the same constant, so list and record agree on the length.
    grid->dataSetModel().setZeroFilled(QStringLiteral("COD_NCM"), vk::produto::kDigitosNcm);
    // The list shows sale prices with the shop's decimals (2 or 3).
    if (const int casas = m_aplicativo.CasasDecimaisVenda; casas >= 2)
        grid->dataSetModel().setNumberFormat(vinculos().formato(), {{QStringLiteral("VLR_VEN"), casas},
                                                                    {QStringLiteral("VLR_VEN_2"), casas},
                                                                    {QStringLiteral("VLR_VEN_3"), casas}});
    // Renamed after the register's own handlers.
    btnSalvar->setObjectName(QStringLiteral("btnSalvaMer"));
    btnEliminar->setObjectName(QStringLiteral("btnElimina"));
    Open_close_mercadorias(0, QStringLiteral("ativa"));
    AvisoAberturaMostra();
    // Has to come before the tabs are built: their builders choose columns and captions from
    // m_cfg, for instance VLR_VEN_4 in place of VLR_VEN.
    leConfiguracao();
    // m_consultas owns the queries and the qry members are plain pointers into it. Since the
    // vector holds unique_ptrs, its growth moves the pointers and not the Query objects, so a qry
    // member set early stays valid as more are added.
    auto consulta = [this](vk::db::Query*& q) {
        m_consultas.push_back(std::make_unique<vk::db::Query>(m_aplicativo.mainDb, &m_aplicativo.mainTx));
        q = m_consultas.back().get();
    };
    // The queries are created here without any SQL. abreListas gives the look-up ones their text
    // and opens them, and montaTabLog hands the two log queries to the grids. The two Natureza
    // queries exist even when the setting that opens them is off.
    for (vk::db::Query** q : {&qryAliquotas, &qryDepartamentos, &qryFornecedores, &qryTributosNfe, &qryTributosNfce,
                              &qryTributosPC, &qryProdutoCasado, &qryNaturezaEst, &qryNaturezaFora, &qryLogPrecos,
                              &qryLogEstoque})
        consulta(*q);
    rodaFilaEstoque();
    AvisoAberturaEsconde();
}

TFrmMercadorias_V2::~TFrmMercadorias_V2()
{
    // A window destroyed while shown loses its focus on the way out: a field's exit check must
    // not run on a form already half gone.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        disconnect(e, &QLineEdit::editingFinished, this, nullptr);
    m_aplicativo.liberaBloqueio(nomeBloqueio()); // the module must not call back into a gone form
    // The test matters when a second window of this class is destroyed: the pointer must go on
    // naming the one that is still open.
    if (FrmMercadorias_V2 == this)
        FrmMercadorias_V2 = nullptr;
}

// Copies the settings that several methods share into m_cfg. It is a snapshot: a setting changed
// later reaches m_cfg when this runs again, whereas ajusta_campos_de_visualizacao reads many other
// settings afresh on each call.
void TFrmMercadorias_V2::leConfiguracao()
{
    const Contexto& ctx = parametros().contexto;
    // Switches the first sale price and the original purchase value on the values tab to their _4
    // columns.
    m_cfg.quatroCasas = simNao(ctx, "chk4casas");
    m_cfg.senhaEstoque = simNao(ctx, "chkSenhaEstoque");
    m_cfg.botaoComissao = simNao(ctx, "chkBotaoComis");
    m_cfg.botaoRegraCst = simNao(ctx, "chkBotaoRegraCST");
    m_cfg.naturezaOperacao = simNao(ctx, "chkNatOpe");
    m_cfg.estoquePorEmpresa = simNao(ctx, "chkCtrl_x_Estoque");
    m_cfg.fichaProduto = simNao(ctx, "chkBotaoFichaProduto");
    m_cfg.grade = simNao(ctx, "chkGRADEPRO");
    m_cfg.scantech = simNao(ctx, "chkClubeScantech");
    m_cfg.serial = simNao(ctx, "chkSerialNF");
    m_cfg.lotes = simNao(ctx, "chkLoteCompra");
    m_cfg.pendente = simNao(ctx, "chkPendente");
    // Workstations with an NFC-e printer model (230 to 240) check the NCM and the NFC-e rules.
    int nfce = 0, ncm = 0;
    {
        // One query object serves both counts, closed before its text is replaced. The enclosing
        // block ends its life as soon as the two numbers are taken.
        vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
        // Counts rows over the whole CONFIG table, without a filter for the current workstation,
        // so one row in the range turns the NFC-e rules on for every place that opens this form.
        // SQL's between includes both ends.
        q.setSql(QStringLiteral("select count(*) from CONFIG where mod_imp_f between 230 and 240"));
        q.Open();
        nfce = q.Fields(0).AsInteger();
        q.Close();
        // Leaves out the two ends of the range above. With a single row of model 230, the first
        // count is 1 and this one 0: the NFC-e rules apply, but the NCM check then depends on the
        // other two conditions below.
        q.setSql(QStringLiteral("select count(*) from CONFIG where mod_imp_f between 231 and 239"));
        q.Open();
        ncm = q.Fields(0).AsInteger();
        q.Close();
    }
    m_cfg.regrasNfce = nfce > 0;
    // Any one of the three is enough: the invoice model 12, the s_p_c_Habilitado option, or a
    // printer model from 231 to 239 in some CONFIG row.
    m_cfg.checaNcm = texto(ctx, "edtModeloNota") == QLatin1String("12") || simNao(ctx, "s_p_c_Habilitado") || ncm > 0;
    // toInt gives 0 for a blank or non-numeric setting, so 0 also stands for "nothing chosen".
    m_cfg.campoCustoComposto = texto(ctx, "edtMerCampoPro_Comp").toInt();
    // The shop may give its three sale prices names of its own. They end up as captions on the
    // values tab, so a blank one is replaced by a standard caption below.
    m_cfg.venda1 = texto(ctx, "edtVenda1");
    m_cfg.venda2 = texto(ctx, "edtVenda2");
    m_cfg.venda3 = texto(ctx, "edtVenda3");
    if (m_cfg.venda1.isEmpty())
        m_cfg.venda1 = QStringLiteral("Valor de venda");
    if (m_cfg.venda2.isEmpty())
        m_cfg.venda2 = QStringLiteral("Valor de venda 2");
    if (m_cfg.venda3.isEmpty())
        m_cfg.venda3 = QStringLiteral("Valor de venda min");
    // Kept as text because montaTabValores prints it in a label; a blank setting is shown there as
    // 0.
    m_cfg.custoFixo = texto(ctx, "edtMerCustoFixo");
}

// ---- Record tabs ----

QLineEdit* TFrmMercadorias_V2::edit(QWidget* tab, const QString& legenda, const QString& coluna, int tamanho, bool maiusculas)
{
    // Margins and the quantities sales and orders move may go below zero; the stock a clerk types
    // (what is on the shelf), codes, prices, costs, rates and weights not. A stock below zero left
    // by sales shows and stays as it is while its box is not retyped.
    static const QStringList comSinal{QStringLiteral("EST_PED_COM"),
                                      QStringLiteral("QTD_EST_PEND"), QStringLiteral("LUCRO"), QStringLiteral("LUCRO2"),
                                      QStringLiteral("LUCRO3")};
    // The comparison is exact and case-sensitive, so callers must pass column names in capitals.
    // VLR_VEN_4 is not in the list: in the four-decimal setup the first price keeps the decimals
    // of its column rather than the shop's 2 or 3.
    static const QStringList precosDeVenda{QStringLiteral("VLR_VEN"), QStringLiteral("VLR_VEN_2"), QStringLiteral("VLR_VEN_3"),
                                           QStringLiteral("VLR_PROMO")};
    vk::ui::DataBinding::Opcoes o;
    o.maiusculas = maiusculas;
    o.legenda = legenda;
    // A column left out of comSinal refuses negative values. QTD_EST is left out on purpose, as
    // described above, while LUCRO may hold a margin such as -5.
    o.negativos = comSinal.contains(coluna);
    o.soDigitos = coluna == QLatin1String("COD_BAR");
    // A fixed digit count applies to the NCM code alone; the other columns get 0.
    o.digitos = coluna == QLatin1String("COD_NCM") ? vk::produto::kDigitosNcm : 0;
    // Sale prices with the shop's decimals (2 or 3); other amounts with their column's.
    if (precosDeVenda.contains(coluna) && m_aplicativo.CasasDecimaisVenda >= 2)
        o.decimais = m_aplicativo.CasasDecimaisVenda;
    // The width only: what the edit takes comes from its column (the data-aware binding).
    return m_painel.edit(tab, legenda, coluna, tamanho, o);
}

// Builds the record side in a fixed order: the empty pages, their fields, the look-up lists, then
// the events. The later steps find fields by column name, so a step moved ahead of the fields it
// needs would pass over them without an error.
void TFrmMercadorias_V2::montaRegistro()
{
    pgcMercadorias = new QTabWidget(pnlRegistro);
    pgcMercadorias->setObjectName(QStringLiteral("pgcMercadorias"));
    auto* l = new QVBoxLayout(pnlRegistro);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pgcMercadorias);
    pgcMercadorias->show(); // built while the window is being shown
    // The page is created without a parent because addTab takes it over. Its title is what the
    // user sees, while the object name stays fixed for finding the page.
    auto aba = [this](const char* nome, const QString& titulo) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(nome));
        pgcMercadorias->addTab(w, titulo);
        return w;
    };
    // The order of these calls is the order of the tabs on screen.
    tabPrincipal = aba("tabPrincipal", QStringLiteral("Dados principais"));
    tabTributos = aba("tabTributos", QStringLiteral("Tributos"));
    tabEstoque = aba("tabEstoque", QStringLiteral("Estoque"));
    tabValores = aba("tabValores", QStringLiteral("Valores"));
    tabAdicionais = aba("tabAdicionais", QStringLiteral("Dados adicionais"));
    tabLog = aba("tabLog", QStringLiteral("Log de estoque e valores"));
    montaTabPrincipal();
    montaTabTributos();
    montaTabEstoque();
    montaTabValores();
    montaTabAdicionais();
    montaTabLog();
    // abreListas looks up its combos by column and skips the filling when it finds none, so the
    // combos of the tabs must already be in place here.
    abreListas();
    // The wiring comes last. aoEntrar and aoSair do nothing for a column whose field does not
    // exist yet, so a handler attached too early would simply be lost.
    ligaEventos();
    ligaEventosPrecos();
    ligaEventosTributos();
}

// Fills the first tab from top to bottom. m_painel stacks the labelled lines in call order, and
// beside puts a widget to the right of the one named first, so a button has to follow the field it
// belongs to.
void TFrmMercadorias_V2::montaTabPrincipal()
{
    Tger_uteis* const dialogos = this->dialogos();
    QWidget* t = tabPrincipal;
    // The product's key is shown in a label and not an edit, so the user sees it but cannot type
    // over it. As the label is made by hand, it is bound to COD_RED separately after being placed.
    auto* codigo = new QLabel(t);
    codigo->setObjectName(QStringLiteral("lblCOD_RED"));
    m_painel.line(t, QString::fromUtf8("Código reduzido"), codigo, QStringLiteral("COD_RED"));
    vinculos().vincula(codigo, QStringLiteral("COD_RED"));
    QLineEdit* bar = edit(t, QString::fromUtf8("Código de barras"), QStringLiteral("COD_BAR"), 30, true);
    lstSequencias = new QListWidget(t);
    lstSequencias->setObjectName(QStringLiteral("lstSequencias"));
    // Placed by hand from the position of the barcode box, 22 pixels below its top, so it covers
    // the lines underneath when shown. It starts hidden.
    lstSequencias->setGeometry(bar->x(), bar->y() + 22, 220, 90);
    lstSequencias->hide();
    edit(t, QStringLiteral("Nome do produto"), QStringLiteral("NOM_MER"), 50, true);
    edit(t, QStringLiteral("Complemento do nome"), QStringLiteral("COMPLEMENTO_NOME"), 50);
    // Shops that track lots but no serial numbers see other captions on three fields. With lots on
    // and serials off, REF_MER reads "Nro. de registro"; with both on it stays "Referência". The
    // columns are the same in either case, so the caption alone does not tell what is stored.
    const bool lotesSemSerial = m_cfg.lotes && !m_cfg.serial;
    edit(t, lotesSemSerial ? QString::fromUtf8("Nome genérico") : QStringLiteral("Apelido do cupom"), QStringLiteral("APE_CUP"), 30, true);
    edit(t, lotesSemSerial ? QStringLiteral("Nro. de registro") : QString::fromUtf8("Referência"), QStringLiteral("REF_MER"), 30, true);
    edit(t, QString::fromUtf8("Localização"), QStringLiteral("LOC_MER"), 10, true);
    edit(t, lotesSemSerial ? QString::fromUtf8("Apresentação de quant.") : QString::fromUtf8("Aplicação"), QStringLiteral("APLICACAO"), 60);
    // Second line of the application text, without a caption of its own. It is shown and hidden
    // together with APLICACAO.
    edit(t, QString(), QStringLiteral("APLICACAO2"), 60);
    // The combo is still empty here. Its entries, department names with the code as item data,
    // come from abreListas.
    QComboBox* dep = m_painel.combo(t, QStringLiteral("Departamento de estoque"), QStringLiteral("DEP_MER"));
    btnLocalizaDepartamento = botaoPequeno(dialogos, t, "btnLocalizaDepartamento", "Localizar departamento");
    m_painel.beside(dep, btnLocalizaDepartamento);
    QComboBox* forn = m_painel.combo(t, QStringLiteral("Fornecedor"), QStringLiteral("COD_FOR"));
    btnLocalizaFornecedor = botaoPequeno(dialogos, t, "btnLocalizaFornecedor", "Localizar fornecedor");
    m_painel.beside(forn, btnLocalizaFornecedor);
    // Stands to the right of the supplier's search button. It is placed relative to the button,
    // which in turn is placed relative to the combo, so the three must be laid out in that order.
    lblFornecedor = new QLabel(t);
    lblFornecedor->setObjectName(QStringLiteral("lblFornecedor"));
    lblFornecedor->resize(360, 22);
    m_painel.beside(btnLocalizaFornecedor, lblFornecedor);
    m_painel.check(t, QStringLiteral("Produto ativo"), QStringLiteral("PRO_ATIVO"));
    m_painel.check(t, QString::fromUtf8("Produto serviço"), QStringLiteral("PRO_SERVICO"));
    m_painel.check(t, QStringLiteral("Ato Cooperativo"), QStringLiteral("ATO_COOP"));
    m_painel.check(t, QStringLiteral("Enviar cadastro venda movel"), QStringLiteral("EXP_BASE"));
    m_painel.check(t, QString::fromUtf8("Cadastrar receita agronômica"), QStringLiteral("CAD_RECEITA"));
    imgFoto = new QLabel(t);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    // The photo lies outside the stacked lines, at a fixed place on the right. Its buttons start
    // at kTopo + 204, that is 200 pixels of photo and a gap of 4, and are 26 pixels apart, 22 of
    // button and again 4 of gap.
    imgFoto->setGeometry(700, kTopo, 200, 200);
    imgFoto->setScaledContents(true);
    btnLocalizaFoto = botaoPequeno(dialogos, t, "btnLocalizaFoto", "Localizar fotos do produto");
    btnLocalizaFoto->move(700, kTopo + 204);
    btnEliminaFoto = botaoPequeno(dialogos, t, "btnEliminaFoto", "Eliminar fotos do produto", "ico-delete.bmp");
    btnEliminaFoto->move(726, kTopo + 204);
    btnDocumentos = botaoPequeno(dialogos, t, "btnDocumentos", "Pastas com documentos auxiliares", "ico-list.bmp");
    btnDocumentos->move(752, kTopo + 204);
}

// Builds the tax tab. It creates every field whatever the shop's settings, including the fuel,
// service and nature-of-operation ones; ajusta_campos_de_visualizacao decides later which of them
// are seen.
void TFrmMercadorias_V2::montaTabTributos()
{
    Tger_uteis* const dialogos = this->dialogos();
    QWidget* t = tabTributos;
    m_painel.combo(t, QStringLiteral("ICMS programado"), QStringLiteral("ICM_PROG"));
    m_painel.combo(t, QStringLiteral("Tributos de ICMS / IPI ( NFE )"), QStringLiteral("COD_TRI_ICM"));
    m_painel.combo(t, QStringLiteral("Tributos de ICMS ( NFC-E )"), QStringLiteral("COD_TRI_NFCE"));
    m_painel.combo(t, QStringLiteral("Tributos de PIS / COFINS"), QStringLiteral("COD_TRI_PC"));
    m_painel.check(t, QStringLiteral("PIS / COFINS pago na fonte"), QStringLiteral("PIS_COFINS_FONTE"));
    m_painel.check(t, QString::fromUtf8("Não processar Deb/Cre do ICMS-ST - ( SPEED )"), QStringLiteral("NAO_PROC_ST"));
    QLineEdit* ncm = edit(t, QString::fromUtf8("Código NCM"), QStringLiteral("COD_NCM"), 10);
    btnConsultaNcm = botaoPequeno(dialogos, t, "btnConsultaNcm", "Consultar Códigos NCM");
    m_painel.beside(ncm, btnConsultaNcm);
    btnConsultaNcmSefaz = botaoPequeno(dialogos, t, "btnConsultaNcmSefaz", "Consultar Códigos NCM no site da SEFAZ");
    // Placed beside the previous button rather than the edit, so the two NCM buttons stand in a
    // row instead of on top of each other.
    m_painel.beside(btnConsultaNcm, btnConsultaNcmSefaz);
    QLineEdit* cest = edit(t, QString::fromUtf8("Código CEST"), QStringLiteral("COD_CEST"), 9);
    btnConsultaCest = botaoPequeno(dialogos, t, "btnConsultaCest", "Consultar código CEST");
    m_painel.beside(cest, btnConsultaCest);
    QLineEdit* nat = edit(t, QString::fromUtf8("Código da natureza de receita"), QStringLiteral("COD_NAT_REC"), 10);
    btnConsultaNatReceita = botaoPequeno(dialogos, t, "btnConsultaNatReceita", "Consultar natureza de receita");
    m_painel.beside(nat, btnConsultaNatReceita);
    QLineEdit* serv = edit(t, QString::fromUtf8("Código da lista de serviços"), QStringLiteral("COD_LIST_SERV"), 10);
    btnConsultaListaServ = botaoPequeno(dialogos, t, "btnConsultaListaServ", "Consultar código de lista de serviços");
    m_painel.beside(serv, btnConsultaListaServ);
    edit(t, QStringLiteral("% IR - Prefeitura"), QStringLiteral("ALIQ_IR"), 10);
    edit(t, QString::fromUtf8("Código ANP"), QStringLiteral("COD_ANP"), 10);
    edit(t, QStringLiteral("% Glp"), QStringLiteral("PGLP"), 10);
    edit(t, QStringLiteral("% GNn"), QStringLiteral("PGNN"), 10);
    edit(t, QStringLiteral("% GNi"), QStringLiteral("PGNI"), 10);
    edit(t, QStringLiteral("Valor de partida"), QStringLiteral("VPART"), 10);
    edit(t, QString::fromUtf8("% Bio combustível"), QStringLiteral("P_BIO_COMB"), 10);
    m_painel.combo(t, QStringLiteral("UF de origem ( Codigo IBGE )"), QStringLiteral("C_UF_ORIG"));
    edit(t, QStringLiteral("% de Orgidem para a UF"), QStringLiteral("P_ORIGEM"), 10);
    QComboBox* imp = m_painel.combo(t, QString::fromUtf8("Indicador de importação"), QStringLiteral("IND_IMPORT"));
    // The value that counts is the item data, "0" or "1"; the text is for the user. This list is
    // fixed in the code and is not touched by abreListas.
    imp->addItem(QStringLiteral("Nacional"), QStringLiteral("0"));
    imp->addItem(QStringLiteral("Importado"), QStringLiteral("1"));
    // Kept in a variable because the one delete button for the CFOP relation is placed beside this
    // in-state line, although the caption of the button speaks of the relation as a whole. Both
    // CFOP combos stay empty unless the nature-of-operation setting is on.
    QComboBox* est = m_painel.combo(t, QStringLiteral("Natureza de operação - dentro do estado"), QStringLiteral("CFOP_EST"));
    m_painel.combo(t, QStringLiteral("Natureza de operação - fora do estado"), QStringLiteral("CFOP_FORA"));
    btnEliminaCfop = botaoPequeno(dialogos, t, "btnEliminaCfop", "Eliminar relação de CFOP", "ico-delete.bmp");
    m_painel.beside(est, btnEliminaCfop);
    btnCbenef = botaoPequeno(dialogos, t, "btnCbenef", "Configura códigos de benfício fiscal por CST", "ico-config.bmp");
    btnCbenef->setText(QString::fromUtf8("Código de Beneficio Fiscal ( cBenef )"));
    // The buttons on the right are placed by hand 28 pixels apart, 24 of height and 4 of gap: with
    // kTopo at 8 they start at 8, 36 and 64. They are outside the stacked lines, so hiding one
    // leaves its place empty.
    btnCbenef->setGeometry(700, kTopo, 240, 24);
    btnRegraCstRevenda = botaoPequeno(dialogos, t, "btnRegraCstRevenda", "Configura regras de CST para revenda", "ico-config.bmp");
    btnRegraCstRevenda->setText(QStringLiteral("Configura regra de CST para revenda"));
    btnRegraCstRevenda->setGeometry(700, kTopo + 28, 240, 24);
    btnDadosExternos = botaoPequeno(dialogos, t, "btnDadosExternos", "Consultar - pesquisa código de barras");
    // This hint is the default one. ajusta_campos_de_visualizacao replaces it unless the
    // edtCtsAmbiente setting is "O".
    btnDadosExternos->setGeometry(700, kTopo + 56, 24, 24);
}

// Builds the stock tab, mixing bound fields with two display labels that have no column in the
// table.
void TFrmMercadorias_V2::montaTabEstoque()
{
    const Contexto& ctx = parametros().contexto;
    Tger_uteis* const dialogos = this->dialogos();
    QWidget* t = tabEstoque;
    QLineEdit* qtd = edit(t, QStringLiteral("Quantidade do Estoque"), QStringLiteral("QTD_EST"), 15);
    btnEstoqueEmpresa = botaoPequeno(dialogos, t, "btnEstoqueEmpresa", "alteração de estoque por empresas", "ico-edit.bmp");
    // Button and quantity box start at the same spot. When stock is kept by company,
    // ajusta_campos_de_visualizacao moves the box to the right of the button; otherwise the button
    // is hidden and the box stays here.
    btnEstoqueEmpresa->move(qtd->pos());
    edit(t, QStringLiteral("Unidade de venda"), QStringLiteral("UNI_MER"), 5, true);
    edit(t, QString::fromUtf8("Estoque mínimo"), QStringLiteral("QTD_MIN"), 15);
    edit(t, QString::fromUtf8("Estoque máximo"), QStringLiteral("QTD_EST_MAX"), 15);
    // The shop can rename its second stock quantity; a blank setting gives the standard caption.
    const QString fiscal = texto(ctx, "edtEstoqueFiscal");
    edit(t, fiscal.isEmpty() ? QStringLiteral("Estoque fiscal") : fiscal, QStringLiteral("QTD_EST_2"), 15);
    edit(t, QStringLiteral("Estoque pedido compra"), QStringLiteral("EST_PED_COM"), 15);
    edit(t, QStringLiteral("Estoque pendente"), QStringLiteral("QTD_EST_PEND"), 15);
    lblCondicional = new QLabel(t);
    lblCondicional->setObjectName(QStringLiteral("lblCondicional"));
    // The key with a leading underscore is not a table column. It just gives the line a name, so
    // that mostra can show or hide it like the bound ones. The label is not bound, so its text has
    // to be set by code.
    m_painel.line(t, QStringLiteral("Estoque em condicional"), lblCondicional, QStringLiteral("_CONDICIONAL"));
    // What NF-e never authorised took out at their store: out of the stock, not sold yet.
    lblNfePendente = new QLabel(t);
    lblNfePendente->setObjectName(QStringLiteral("lblNfePendente"));
    m_painel.line(t, QStringLiteral("Estoque em NF-e pendente"), lblNfePendente, QStringLiteral("_NFE_PENDENTE"));
    edit(t, QString::fromUtf8("Unidade tributária ( Nfe/Nfc-E )"), QStringLiteral("UNI_TRIB"), 5, true);
    // The factor turns the sale unit into the tax unit, as the caption states: with a factor of
    // 12, 2 units sold count as 24 tax units.
    edit(t, QString::fromUtf8("Indice de conversão: ( UN de venda x Qtd = Qtd Tributaria )"), QStringLiteral("IND_UNI_TRIB"), 18);
    m_painel.check(t, QStringLiteral("Produto do estoque"), QStringLiteral("PRO_EST"));
    m_painel.check(t, QStringLiteral("Produto de grade"), QStringLiteral("TEM_GRADE"));
    m_painel.check(t, QString::fromUtf8("Produto para balança"), QStringLiteral("PRO_BALANCA"));
    // Holds a single letter, P for weight or U for unit, and is turned to capitals as it is typed.
    edit(t, QStringLiteral("P=Peso / U=Unidade"), QStringLiteral("UNI_BAL"), 1, true);
    // abreListas fills this combo with the products of the register by name; the item data is the
    // COD_RED of the paired product.
    QComboBox* casado = m_painel.combo(t, QStringLiteral("Produto casado"), QStringLiteral("COD_PRO_CAS"));
    btnLocalizaProdutoCasado = botaoPequeno(dialogos, t, "btnLocalizaProdutoCasado", "Localizar produto casado");
    m_painel.beside(casado, btnLocalizaProdutoCasado);
    btnEliminaProdutoCasado = botaoPequeno(dialogos, t, "btnEliminaProdutoCasado", "Eliminar produto casado", "ico-delete.bmp");
    m_painel.beside(btnLocalizaProdutoCasado, btnEliminaProdutoCasado);
    m_painel.check(t, QStringLiteral("Imprimir o item do produto composto ( PDV Mercado )"), QStringLiteral("BX_IT_COMP"));
    btnSerial = botaoPequeno(dialogos, t, "btnSerial", "digitar número serial de produtos", "ico-list.bmp");
    btnSerial->setText(QStringLiteral("Serial de produtos"));
    btnSerial->setGeometry(700, kTopo, 200, 24);
    btnGradeForm = botaoPequeno(dialogos, t, "btnGradeForm", "Grade de produtos", "ico-list.bmp");
    btnGradeForm->setText(QStringLiteral("Grade de produtos"));
    btnGradeForm->setGeometry(700, kTopo + 28, 200, 24);
    btnLotesForm = botaoPequeno(dialogos, t, "btnLotesForm", "digitar número de lotes de produtos", "ico-list.bmp");
    btnLotesForm->setText(QStringLiteral("Lotes de produtos"));
    btnLotesForm->setGeometry(700, kTopo + 56, 200, 24);
}

// Builds the prices tab. The columns behind the original purchase value and the first sale price
// depend on the four-decimal setting, so other code must look these fields up under the column in
// force.
void TFrmMercadorias_V2::montaTabValores()
{
    Tger_uteis* const dialogos = this->dialogos();
    QWidget* t = tabValores;
    const bool q4 = m_cfg.quatroCasas;
    QLineEdit* original = edit(t, QStringLiteral("Valor original compra"), q4 ? QStringLiteral("VLR_COM_4") : QStringLiteral("CUSTO_OPE"), 18);
    // The column behind this box varies, so it gets a fixed object name that finds it in both
    // setups.
    original->setObjectName(QStringLiteral("edtValorOriginal"));
    btnConsultaCompras = botaoPequeno(dialogos, t, "btnConsultaCompras", "Consultar custos de compras");
    m_painel.beside(original, btnConsultaCompras);
    edit(t, QStringLiteral("Valor de compra (+ encargos)"), QStringLiteral("VLR_COM"), 18);
    edit(t, QString::fromUtf8("Custo médio"), QStringLiteral("VLR_CUS"), 18);
    edit(t, QStringLiteral("Valor de custo em letras"), QStringLiteral("VALORLETRAS"), 12);
    edit(t, QString::fromUtf8("Base cálculo ICMS ST retido"), QStringLiteral("BASE_ICM_ST_RET"), 18);
    // Describes one price block. botao and comissao hold the addresses of form members, so the
    // loop can store the widgets it creates where the rest of the form expects them.
    struct Preco {
        const char* margem;
        const char* venda;
        QString titulo;
        QToolButton** botao;
        QLabel** comissao;
    };
    // Just the first price has a four-decimal column; the second and third use the same columns in
    // both setups.
    const Preco precos[] = {{"LUCRO", q4 ? "VLR_VEN_4" : "VLR_VEN", m_cfg.venda1, &btnCalculaVenda1, &lblComissao1},
                            {"LUCRO2", "VLR_VEN_2", m_cfg.venda2, &btnCalculaVenda2, &lblComissao2},
                            {"LUCRO3", "VLR_VEN_3", m_cfg.venda3, &btnCalculaVenda3, &lblComissao3}};
    // Numbers the object names from 1, in step with the member names: the first pass makes
    // btnCalculaVenda1 and lblComissao1, the third btnCalculaVenda3 and lblComissao3.
    int i = 1;
    for (const Preco& p : precos) {
        edit(t, QStringLiteral("% Margem"), QLatin1String(p.margem), 18);
        QLineEdit* venda = edit(t, p.titulo, QLatin1String(p.venda), 18);
        *p.botao = botaoPequeno(dialogos, t, "", "Calcula valor da venda", "ico-reload.bmp");
        (*p.botao)->setObjectName(QStringLiteral("btnCalculaVenda%1").arg(i));
        // The row is chained from left to right: price, button, commission label. Each one is
        // placed against its neighbour, so the neighbour has to be placed first.
        m_painel.beside(venda, *p.botao);
        *p.comissao = new QLabel(t);
        (*p.comissao)->setObjectName(QStringLiteral("lblComissao%1").arg(i));
        (*p.comissao)->resize(160, 22);
        m_painel.beside(*p.botao, *p.comissao);
        ++i;
    }
    QLineEdit* com = edit(t, QString::fromUtf8("% Comissão"), QStringLiteral("COMISSAO"), 18);
    btnComissaoValores = botaoPequeno(dialogos, t, "btnComissaoValores", "Comissão de valores de venda", "ico-porcento.bmp");
    m_painel.beside(com, btnComissaoValores);
    QLineEdit* promo = edit(t, QString::fromUtf8("Valor de promoção"), QStringLiteral("VLR_PROMO"), 18);
    promo->setToolTip(QString::fromUtf8("Se o valor for informado, \r\no mesmo será utilizado para venda."));
    // Start and end of the promotion share one line: date makes the captioned line for the start,
    // and the end date box is set beside it.
    QDateEdit* ini = m_painel.date(t, QString::fromUtf8("Período de promoção"), QStringLiteral("DATA_INI_PROMO"));
    m_painel.beside(ini, m_painel.dateEdit(t, QStringLiteral("DATA_FIM_PROMO")));
    QComboBox* tipo = m_painel.combo(t, QString::fromUtf8("Tipo de promoção"), QStringLiteral("CTRL_PER_PROMO"));
    // The item data tells how a promotion applies: F by its price alone, T within the period, Q
    // from a quantity. These letters are the values behind the texts, so changing a text is
    // harmless but changing a letter breaks the match with stored products.
    tipo->addItem(QString::fromUtf8("somente pelo valor promoção"), QStringLiteral("F"));
    tipo->addItem(QString::fromUtf8("ativa período de promoção"), QStringLiteral("T"));
    tipo->addItem(QString::fromUtf8("ativa quantidade de promoção"), QStringLiteral("Q"));
    // The promotion quantity lives in the column DIF_ICM, whose name suggests something else.
    // Search for that name when following the quantity through the program.
    edit(t, QString::fromUtf8("Quantidade promoção"), QStringLiteral("DIF_ICM"), 18);
    // The text is put together once, when the tab is built; a later change of the fixed margin
    // does not reach this label by itself.
    lblMargemFixa = new QLabel(QStringLiteral("Margem fixa = ") + (m_cfg.custoFixo.isEmpty() ? QStringLiteral("0") : m_cfg.custoFixo) +
                                   QStringLiteral(" %"),
                               t);
    lblMargemFixa->setObjectName(QStringLiteral("lblMargemFixa"));
    lblMargemFixa->setGeometry(700, kTopo, 200, 22);
}

void TFrmMercadorias_V2::montaTabAdicionais()
{
    Tger_uteis* const dialogos = this->dialogos();
    QWidget* t = tabAdicionais;
    // Despite its name, DATA_CAD is presented to the user as the date of the last price change.
    m_painel.date(t, QString::fromUtf8("Alteração de preço"), QStringLiteral("DATA_CAD"));
    m_painel.date(t, QString::fromUtf8("Última compra"), QStringLiteral("DATA_ULTCOM"));
    m_painel.date(t, QString::fromUtf8("Última venda"), QStringLiteral("DATA_ULTVEN"));
    // GARANTIA is shown here as a validity in days, next to the separate validity date
    // DATA_VALIDADE. In the product list the same column is headed "Garantia".
    QLineEdit* val = edit(t, QStringLiteral("Validade"), QStringLiteral("GARANTIA"), 6);
    auto* dias = new QLabel(QStringLiteral("dias"), t);
    m_painel.beside(val, dias);
    m_painel.date(t, QStringLiteral("Data de validade"), QStringLiteral("DATA_VALIDADE"));
    edit(t, QStringLiteral("Peso bruto"), QStringLiteral("PESO_BRU"), 18);
    edit(t, QString::fromUtf8("Peso líquido"), QStringLiteral("PESO_LIQ"), 18);
    edit(t, QString::fromUtf8("Sub classificação"), QStringLiteral("SUB_CLASSE"), 40, true);
    edit(t, QString::fromUtf8("Código importação"), QStringLiteral("COD_ANT"), 9);
    edit(t, QString::fromUtf8("Código Numerama"), QStringLiteral("ID_PRO_NUMERAMA"), 10);
    btnSimilares = botaoPequeno(dialogos, t, "btnSimilares", "Lista de produtos similares", "ico-list.bmp");
    btnSimilares->setText(QStringLiteral("Similares do produto"));
    btnSimilares->resize(200, 24);
    // The button gets a line key of its own so that it and the SIMILARES memo can take turns:
    // ajusta_campos_de_visualizacao shows one of them and hides the other.
    m_painel.line(t, QString(), btnSimilares, QStringLiteral("_BTNSIMILARES"));
    // The size is set once more after line has placed the button, so that the width of 200 holds
    // whatever the placing did to it.
    btnSimilares->resize(200, 24);
    m_painel.memo(t, QStringLiteral("Similares"), QStringLiteral("SIMILARES"));
    m_painel.skip(t, 2);
    m_painel.memo(t, QStringLiteral("Dados adicionais para NFE"), QStringLiteral("HIS_ADC"));
}

// Builds the log tab with two read-only grids, stock movements on the left and price changes on
// the right. Unlike the other tabs it uses Qt layouts instead of m_painel, so the fixed positions
// given first are overridden once the layout at the end takes effect.
void TFrmMercadorias_V2::montaTabLog()
{
    Tger_uteis* const dialogos = this->dialogos();
    QWidget* t = tabLog;
    lblLogProduto = new QLabel(t);
    lblLogProduto->setObjectName(QStringLiteral("lblLogProduto"));
    lblLogProduto->setGeometry(8, 4, 500, 22);
    lblEstoqueApurado = new QLabel(t);
    lblEstoqueApurado->setObjectName(QStringLiteral("lblEstoqueApurado"));
    lblEstoqueApurado->setGeometry(520, 4, 200, 22);
    lblEstoqueCadastro = new QLabel(t);
    lblEstoqueCadastro->setObjectName(QStringLiteral("lblEstoqueCadastro"));
    lblEstoqueCadastro->setGeometry(730, 4, 200, 22);
    btnImprimeLog = botaoPequeno(dialogos, t, "btnImprimeLog", "Imprimir log de estoque", "ico-print.bmp");
    btnImprimeLog->move(940, 4);
    gridLogEstoque = new vk::ui::DataGrid(t);
    gridLogEstoque->setObjectName(QStringLiteral("gridLogEstoque"));
    gridLogEstoque->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLogEstoque->setGeometry(8, 30, 560, 400);
    // The query was created in the constructor and is merely lent to the grid. Building this tab
    // before the constructor has made its queries would attach no data set.
    gridLogEstoque->setDataSet(qryLogEstoque);
    // Document numbers are whole; quantities with the stock's three decimals.
    gridLogEstoque->dataSetModel().setNumberFormat(vinculos().formato(), {{QStringLiteral("NRO_DOC"), 0},
                                                                          {QStringLiteral("QTD_EST_PRO"), 3}});
    QList<vk::ui::DataGrid::Column> est{coluna(QStringLiteral("Data"), QStringLiteral("DATA_ALT"), 80),
                                        coluna(QStringLiteral("Hora"), QStringLiteral("HORA_STR"), 60),
                                        coluna(QStringLiteral("Documento"), QStringLiteral("NRO_DOC"), 80),
                                        coluna(QStringLiteral("Historico"), QStringLiteral("HIS_LOG"), 160),
                                        coluna(QStringLiteral("Quantidade"), QStringLiteral("QTD_EST_LOG"), 80),
                                        coluna(QStringLiteral("+ / -"), QStringLiteral("OPER"), 30)};
    // The stock balance column appears just when the library module is there and allows it. The
    // user column is added afterwards, so it stays last with or without the balance.
    if (biblioteca() && biblioteca()->verEstoqueNoLog())
        est << coluna(QStringLiteral("Estoque"), QStringLiteral("QTD_EST_PRO"), 80);
    est << coluna(QString::fromUtf8("Usuário"), QStringLiteral("USUARIO"), 90);
    gridLogEstoque->setGridColumns(est);
    gridLogPrecos = new vk::ui::DataGrid(t);
    gridLogPrecos->setObjectName(QStringLiteral("gridLogPrecos"));
    gridLogPrecos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLogPrecos->setGeometry(576, 30, 420, 400);
    gridLogPrecos->setDataSet(qryLogPrecos);
    gridLogPrecos->dataSetModel().setNumberFormat(vinculos().formato());
    gridLogPrecos->setGridColumns({coluna(QStringLiteral("Data"), QStringLiteral("DATA_ALT"), 80),
                                   coluna(QStringLiteral("Hora"), QStringLiteral("HORA_STR"), 60),
                                   coluna(QStringLiteral("Valor anterior"), QStringLiteral("VLR_VELHO"), 80),
                                   coluna(QStringLiteral("Novo valor"), QStringLiteral("VLR_NOVO"), 80),
                                   coluna(QString::fromUtf8("Usuário"), QStringLiteral("USUARIO"), 80),
                                   coluna(QStringLiteral("Qual venda"), QStringLiteral("QUAL_VALOR"), 70)});
    // The heads on one line, the two logs sharing the rest of the tab as the window grows.
    auto* cabecalho = new QHBoxLayout;
    // The stretch of 1 gives the spare width to the product name; the two stock figures and the
    // print button keep their own size.
    cabecalho->addWidget(lblLogProduto, 1);
    cabecalho->addWidget(lblEstoqueApurado);
    cabecalho->addSpacing(16);
    cabecalho->addWidget(lblEstoqueCadastro);
    cabecalho->addSpacing(16);
    cabecalho->addWidget(btnImprimeLog);
    auto* grades = new QHBoxLayout;
    // The grids divide the width 4 to 3: of 700 pixels, spacing aside, the stock log gets 400 and
    // the price log 300.
    grades->addWidget(gridLogEstoque, 4);
    grades->addWidget(gridLogPrecos, 3);
    auto* disposicao = new QVBoxLayout(t);
    disposicao->setContentsMargins(8, 4, 8, 8);
    disposicao->addLayout(cabecalho);
    // With a stretch of 1 the grids take the extra height, and the heading row stays as low as its
    // labels.
    disposicao->addLayout(grades, 1);
}

// Finds the control placed for a column. The callers in this code test the result, or its cast to
// the expected widget, before using it, so a column without a field is passed over.
QWidget* TFrmMercadorias_V2::campo(const QString& coluna) const { return m_painel.control(coluna); }

QLabel* TFrmMercadorias_V2::rotulo(const QString& coluna) const { return m_painel.caption(coluna); }

namespace {

// Runs a handler on one kind of event of a widget, leaving the event to it.
class AoEvento : public QObject {
public:
    // The watched widget is passed as the parent, so the filter is deleted along with it and needs
    // no clean-up elsewhere.
    AoEvento(QObject* pai, QEvent::Type tipo, std::function<void()> f) : QObject(pai), m_tipo(tipo), m_f(std::move(f)) {}
    // The handler runs before the widget itself handles the event. On FocusIn, for instance, the
    // widget has not yet done its own focus work when m_f is called.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_tipo)
            m_f();
        // False lets the event go on to the widget; returning true would swallow it, and a field
        // could no longer react to its own focus.
        return false;
    }

private:
    QEvent::Type m_tipo;
    std::function<void()> m_f;
};

} // namespace

// Adds one filter per call, so a widget can have several handlers, even for the same event. Qt
// calls the filter installed last first, so handlers must not count on running in the order they
// were added. A null widget is ignored.
void TFrmMercadorias_V2::aoEvento(QWidget* w, QEvent::Type tipo, std::function<void()> f)
{
    if (w)
        w->installEventFilter(new AoEvento(w, tipo, std::move(f)));
}

// Works for any kind of control, combos included, because it listens to the focus event and not to
// a signal of one class.
void TFrmMercadorias_V2::aoEntrar(const QString& coluna, std::function<void()> f)
{
    aoEvento(campo(coluna), QEvent::FocusIn, std::move(f));
}

// Serves line edits alone; a column shown in a combo or check box is silently skipped.
// editingFinished also fires on Enter, so f can run while the focus is still in the box and must
// bear being called more than once. The connection has this form as its receiver, which is what
// lets the destructor cut it.
void TFrmMercadorias_V2::aoSair(const QString& coluna, std::function<void()> f)
{
    if (auto* e = qobject_cast<QLineEdit*>(campo(coluna)))
        connect(e, &QLineEdit::editingFinished, this, [f = std::move(f)] { f(); });
}

// Tells whether the company is in RS or PR under tax regime 3, the normal one. A missing module or
// a failed read counts as no, so the caller merely hides a button instead of failing while the
// window is being arranged.
bool TFrmMercadorias_V2::regimeNormalRsPr() const
{
    if (!parametros().contexto.atual(&Contexto::nfe) || !parametros().contexto.atual(&Contexto::gerencia))
        return false;
    try {
        // The state is trimmed and put in capitals before the comparison, so a stored " rs" still
        // counts as RS. It comes from the row on which the company table currently stands.
        const QString uf = parametros().contexto.atual(&Contexto::gerencia)->tblEmpresa.FieldByName(QStringLiteral("UF")).AsString().trimmed().toUpper();
        return parametros().contexto.atual(&Contexto::nfe)->RegimeTributacao(QString()) == 3 && (uf == QLatin1String("RS") || uf == QLatin1String("PR"));
    } catch (const std::exception&) {
        return false;
    }
}

// ---- Look-up lists ----

void TFrmMercadorias_V2::abreListas()
{
    // One row per combo: the query, the column whose combo it fills, the SQL, the field stored as
    // the value and the field shown. A new look-up list needs a row here and a query created in
    // the constructor.
    struct Lista {
        vk::db::Query* q;
        const char* coluna;
        QStringList sql;
        const char* codigo;
        const char* nome;
    };
    // CFOP codes beginning with 5 are for goods going out within the state, those with 6 for other
    // states. This is why the two combos need separate lists; both keep to the active entries.
    const QStringList naturezaEst{QStringLiteral("Select * from Natureza"), QStringLiteral("where cfop like '5%' and nat_ativa='T'"),
                                  QStringLiteral("order by nom_nat")};
    const QStringList naturezaFora{QStringLiteral("Select * from Natureza"), QStringLiteral("where cfop like '6%' and nat_ativa='T'"),
                                   QStringLiteral("order by nom_nat")};
    std::vector<Lista> listas{
        {qryAliquotas, "ICM_PROG",
         {QStringLiteral("Select * from ALIQUOTAS"),
          QStringLiteral("where Aliquota > 0 or cod_prog in ('15', '16', '17', '18', '19')"), QStringLiteral("order by NOM_ALI")},
         "COD_PROG", "NOM_ALI"},
        {qryDepartamentos, "DEP_MER", {QStringLiteral("Select COD_DEP, NOM_DEP from DEPARTAMENTOS order by NOM_DEP")}, "COD_DEP", "NOM_DEP"},
        {qryFornecedores, "COD_FOR", {QStringLiteral("Select CODIGO, NOME from FORNECEDORES order by NOME")}, "CODIGO", "NOME"},
        {qryTributosNfe, "COD_TRI_ICM",
         {QStringLiteral("Select * from TRIBUTOS_ICM"), QStringLiteral("where Tipo_imp= 'NFE'"), QStringLiteral("order by Desc_trib")},
         "COD_TRIB", "DESC_TRIB"},
        {qryTributosNfce, "COD_TRI_NFCE",
         {QStringLiteral("Select * from TRIBUTOS_ICM"), QStringLiteral("where Tipo_imp= 'NFCE'"), QStringLiteral("order by Desc_trib")},
         "COD_TRIB", "DESC_TRIB"},
        {qryTributosPC, "COD_TRI_PC", {QStringLiteral("Select * from TRIBUTOS_PC"), QStringLiteral("order by Desc_trib")}, "COD_TRIB", "DESC_TRIB"},
        {qryProdutoCasado, "COD_PRO_CAS",
         {QStringLiteral("Select cod_red, cod_pro_cas, nom_mer from mercadorias"), QStringLiteral("order by nom_mer")}, "COD_RED", "NOM_MER"},
    };
    // With the setting off, these two queries are neither given SQL nor opened, so code that reads
    // them must check the same setting.
    if (m_cfg.naturezaOperacao) {
        listas.push_back({qryNaturezaEst, "CFOP_EST", naturezaEst, "COD_NAT", "NOM_NAT"});
        listas.push_back({qryNaturezaFora, "CFOP_FORA", naturezaFora, "COD_NAT", "NOM_NAT"});
    }
    for (const Lista& l : listas) {
        auto* combo = qobject_cast<QComboBox*>(campo(QLatin1String(l.coluna)));
        // Closing first lets the method run again to refresh the lists after a record was added
        // elsewhere.
        l.q->Close();
        l.q->setSql(l.sql.join(QLatin1Char('\n')));
        l.q->Open();
        if (!combo)
            continue;
        // The chosen code is saved before the combo is emptied and sought again after refilling.
        // If it is no longer in the list, findData gives -1 and the combo shows nothing. That last
        // step also undoes Qt's habit of selecting the first item added to an empty combo.
        const QVariant atual = combo->currentData();
        combo->clear();
        for (; !l.q->Eof(); l.q->Next())
            combo->addItem(l.q->FieldByName(QLatin1String(l.nome)).AsString(), l.q->FieldByName(QLatin1String(l.codigo)).AsString());
        // The loop leaves the query past its last row. It stays open for later look-ups, so it is
        // put back on the first one.
        l.q->First();
        combo->setCurrentIndex(combo->findData(atual));
    }
    // States by name, stored by their IBGE code.
    if (auto* uf = qobject_cast<QComboBox*>(campo(QStringLiteral("C_UF_ORIG"))); uf && uf->count() == 0) {
        // The 27 entries are added just while the combo is empty, so running abreListas again does
        // not double them. Each pair is the code to store and the name to show.
        static const char* const kUfs[][2] = {
            {"11", "Rondônia"}, {"12", "Acre"}, {"13", "Amazonas"}, {"14", "Roraima"}, {"15", "Pará"}, {"16", "Amapá"},
            {"17", "Tocantins"}, {"21", "Maranhão"}, {"22", "Piauí"}, {"23", "Ceará"}, {"24", "Rio Grande do Norte"},
            {"25", "Paraíba"}, {"26", "Pernambuco"}, {"27", "Alagoas"}, {"28", "Sergipe"}, {"29", "Bahia"},
            {"31", "Minas Gerais"}, {"32", "Espírito Santo"}, {"33", "Rio de Janeiro"}, {"35", "São Paulo"},
            {"41", "Paraná"}, {"42", "Santa Catarina"}, {"43", "Rio Grande do Sul"}, {"50", "Mato Grosso do Sul"},
            {"51", "Mato Grosso"}, {"52", "Goiás"}, {"53", "Distrito Federal"}};
        for (const auto& u : kUfs)
            uf->addItem(QString::fromUtf8(u[1]), QLatin1String(u[0]));
    }
}

// ---- Field visibility by settings ----

void TFrmMercadorias_V2::ajusta_campos_de_visualizacao()
{
    // From here on the widgets are used directly, the buttons without a null test, so
    // montaRegistro must have run before this method is called.
    const Contexto& ctx = parametros().contexto;
    // Shows or hides a field together with its caption. A button standing beside the field is not
    // included, which is why the buttons of optional lines get their own setVisible next to the
    // mostra call.
    auto mostra = [this](const QString& col, bool on) {
        if (QWidget* w = campo(col))
            w->setVisible(on);
        if (QLabel* l = rotulo(col))
            l->setVisible(on);
    };
    mostra(QStringLiteral("ATO_COOP"), simNao(ctx, "chkAto"));
    mostra(QStringLiteral("EXP_BASE"), simNao(ctx, "chkIntegraPalm"));
    mostra(QStringLiteral("COMPLEMENTO_NOME"), simNao(ctx, "VerComplemento"));
    mostra(QStringLiteral("LOC_MER"), simNao(ctx, "VerLocalizacao"));
    const bool aplicacao = simNao(ctx, "Veraplicacao");
    mostra(QStringLiteral("APLICACAO"), aplicacao);
    mostra(QStringLiteral("APLICACAO2"), aplicacao);
    mostra(QStringLiteral("ICM_PROG"), simNao(ctx, "verIccmsProg"));
    mostra(QStringLiteral("PIS_COFINS_FONTE"), simNao(ctx, "VerPisCofinsFonte"));
    // The same setting also turns on the NCM check in leConfiguracao, so it changes more than what
    // is seen here.
    const bool spc = simNao(ctx, "s_p_c_Habilitado");
    mostra(QStringLiteral("NAO_PROC_ST"), spc);
    mostra(QStringLiteral("COD_NAT_REC"), spc);
    btnConsultaNatReceita->setVisible(spc);
    const bool listaServ = simNao(ctx, "verCodListServ");
    mostra(QStringLiteral("COD_LIST_SERV"), listaServ);
    btnConsultaListaServ->setVisible(listaServ);
    mostra(QStringLiteral("ALIQ_IR"), simNao(ctx, "chk_msg_IR_Posto"));
    const bool combustivel = simNao(ctx, "chk_e_combustivel");
    // The fuel fields go together: a shop that does not sell fuel sees none of the nine.
    for (const char* c : {"COD_ANP", "PGLP", "PGNN", "PGNI", "VPART", "P_BIO_COMB", "C_UF_ORIG", "P_ORIGEM", "IND_IMPORT"})
        mostra(QLatin1String(c), combustivel);
    mostra(QStringLiteral("QTD_MIN"), simNao(ctx, "verEstMinimo"));
    mostra(QStringLiteral("QTD_EST_MAX"), simNao(ctx, "verEstMaximo"));
    mostra(QStringLiteral("QTD_EST_2"), simNao(ctx, "chkestoquefiscal"));
    mostra(QStringLiteral("EST_PED_COM"), simNao(ctx, "verPedcompra"));
    // Either the display option or the pending-stock setting is enough to bring the field up.
    mostra(QStringLiteral("QTD_EST_PEND"), simNao(ctx, "verEstPendente") || m_cfg.pendente);
    mostra(QStringLiteral("_CONDICIONAL"), simNao(ctx, "verEstCondicional"));
    const bool uniTrib = simNao(ctx, "verUniTributataria");
    mostra(QStringLiteral("UNI_TRIB"), uniTrib);
    mostra(QStringLiteral("IND_UNI_TRIB"), uniTrib);
    mostra(QStringLiteral("VALORLETRAS"), simNao(ctx, "verCustoLetras"));
    mostra(QStringLiteral("COD_ANT"), simNao(ctx, "verCodImportacao"));
    mostra(QStringLiteral("ID_PRO_NUMERAMA"), simNao(ctx, "verCodNumerama"));
    mostra(QStringLiteral("SUB_CLASSE"), simNao(ctx, "verSubClass"));
    const bool botaoSimilares = simNao(ctx, "chksimilares");
    // The opposite of the line below, so the memo and the button for similar products are never
    // shown at the same time.
    mostra(QStringLiteral("SIMILARES"), !botaoSimilares);
    mostra(QStringLiteral("_BTNSIMILARES"), botaoSimilares);
    // Depends on a member of the form and not on a setting: the box is hidden while preenchimento
    // is set.
    mostra(QStringLiteral("CAD_RECEITA"), !preenchimento);
    mostra(QStringLiteral("TEM_GRADE"), m_cfg.grade);
    mostra(QStringLiteral("BX_IT_COMP"), m_cfg.fichaProduto);
    mostra(QStringLiteral("QTD_EST_PEND"), simNao(ctx, "verEstPendente") || m_cfg.pendente);
    mostra(QStringLiteral("CFOP_EST"), m_cfg.naturezaOperacao);
    mostra(QStringLiteral("CFOP_FORA"), m_cfg.naturezaOperacao);
    btnEliminaCfop->setVisible(m_cfg.naturezaOperacao);
    btnDadosExternos->setVisible(simNao(ctx, "chk_cts"));
    // Any value other than the letter O, a blank setting included, changes the hint from the
    // barcode search to the product's tax data.
    if (texto(ctx, "edtCtsAmbiente") != QLatin1String("O"))
        btnDadosExternos->setToolTip(QString::fromUtf8("Consultar - dados tributários do produto"));
    btnComissaoValores->setVisible(m_cfg.botaoComissao);
    for (QLabel* l : {lblComissao1, lblComissao2, lblComissao3})
        l->setVisible(m_cfg.botaoComissao);
    btnRegraCstRevenda->setVisible(m_cfg.botaoRegraCst);
    btnEstoqueEmpresa->setVisible(m_cfg.estoquePorEmpresa);
    // When stock is kept by company, the total may not be typed here and is changed through the
    // button on its left. This branch works one way: nothing here makes the box editable again or
    // moves it back.
    if (auto* qtd = qobject_cast<QLineEdit*>(campo(QStringLiteral("QTD_EST"))); qtd && m_cfg.estoquePorEmpresa) {
        qtd->setReadOnly(true);
        // The new place is worked out from the button, not from where the box stands now, so
        // calling the method again does not push the box further. 32 pixels clear the 22 of the
        // button and leave a gap of 10.
        qtd->move(btnEstoqueEmpresa->x() + 32, qtd->y());
    }
    btnSerial->setVisible(m_cfg.serial);
    btnGradeForm->setVisible(m_cfg.grade);
    btnLotesForm->setVisible(m_cfg.lotes);
    // The tax-benefit codes apply to companies of the normal regime in RS and PR.
    btnCbenef->setVisible(regimeNormalRsPr());
    // A hidden line gives its place to the lines below it.
    m_painel.relayout();
}
