/*
 * Edits ICMS/IPI tax codes of three kinds (NFE, NFCE, LINK) in TRIBUTOS_ICM on top of the generic
 * register form, whose hooks it fills in. The kind, kept in TIPO_IMP, decides which record lines
 * show. Saving runs in two steps: validaCampos computes corrections and antesDeGravar writes them
 * into the row. A panel laid over the form serves two jobs told apart by m_processo: "processo1"
 * edits rates per origin and destination state, "processo2" ties states to LINK codes. Both share
 * m_listaUf, m_codigoUf and the TRIBUTOS_ICM_UF table, so m_processo must be set before the
 * panel's buttons are used.
 */
#include "frmMercadorias_TributosIcms_V2.h"

#include "registers/common/BarraCadastro.h"
#include "registers/fiscal/rules/TributosRegras.h"

#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ChavesCadastro.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"
#include "platform/ui/ItemGrid.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

using vk::Decimal;
using vk::db::FieldType;
using vk::ui::Align;

namespace {

// Key under which the per-state grid's column layout is both loaded (depoisDeAtivar) and saved (on
// finish). Changing it in one place only would lose the saved layout.
const QString kChaveForm = QStringLiteral("frmMercadorias_TributosIcms_V2");

// Pointer to a static member, called like a plain function. Default arguments do not pass through
// a pointer, so calls here must give title, field and width.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Builds the settings the base class needs before this object's own members exist, which is why it
// is a free function and not a method. The parameters hold pointers to the caller's table and
// application object, so both must outlive the form.
TfrmCadastroPadrao::Parametros parametrosIcms(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = kChaveForm;
    p.titulo = QStringLiteral("Cadastro de tributos de ICMS / NFE - NFCE");
    p.palavra = QStringLiteral("icms NFE");
    p.conexao = &a;
    p.contexto = ctx;
    // The context is copied first and then pointed at the application object passed in, so the
    // form and its operations agree on which one they use.
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // rdb$db_key is Firebird's physical row identifier. It tells rows apart even where two of them
    // carry the same COD_TRIB. t.* must stay, because btnLinktributoClick reads TIPO_IMP from the
    // grid's row, a field that would be easy to drop when trimming the list.
    p.sqlBrowse = {QStringLiteral("Select t.rdb$db_key chave_linha, t.* From TRIBUTOS_ICM t"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by t.cod_trib")};
    p.campoChave = QStringLiteral("COD_TRIB");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    p.perguntaSalvar = QStringLiteral("Confirma tributo?");
    p.perguntaEliminar = QStringLiteral("Eliminar tributo?");
    p.colunas = {coluna(QStringLiteral("Codigo"), QStringLiteral("COD_TRIB"), 60),
                 coluna(QString::fromUtf8("Descrição"), QStringLiteral("DESC_TRIB"), 300),
                 coluna(QStringLiteral("CST"), QStringLiteral("CST"), 50),
                 coluna(QStringLiteral("% ICMS venda"), QStringLiteral("ICMS_V"), 90),
                 coluna(QStringLiteral("% MVA"), QStringLiteral("MVA"), 70),
                 coluna(QStringLiteral("% ICMS ST"), QStringLiteral("ICMS_ST"), 80),
                 coluna(QStringLiteral("% IPI"), QStringLiteral("IPI"), 70),
                 coluna(QStringLiteral("Tipo"), QStringLiteral("TIPO_IMP"), 60),
                 coluna(QStringLiteral("% Base ICMS"), QStringLiteral("BASE_ICMS"), 90)};
    return p;
}

// The first five characters of an item are its stored value, for example "50 = " for "50 = Saida
// Tributada". Rewording after the fifth character is harmless; changing the start would detach
// saved rows and the defaults set in aoIncluir.
const QStringList kCstIpiVenda{QStringLiteral("50 = Saida Tributada"), QStringLiteral("99 = Outras Saidas")};
const QStringList kCstIpiCompra{QStringLiteral("00 = Entrada com recuperacao de Credito"), QStringLiteral("49 = Outras Entradas")};
const QStringList kCstIpiNtVenda{QStringLiteral("51 = Saida Tributada com Aliq 0"), QStringLiteral("52 = Saida Isenta"),
                                 QStringLiteral("53 = Saida Nao Tributada"), QStringLiteral("54 = Saida Imume "),
                                 QStringLiteral("55 = Saida com Suspensao       ")};
const QStringList kCstIpiNtCompra{QStringLiteral("01 = Entrada Tributada com Aliq 0"), QStringLiteral("02 = Entrada Isenta"),
                                  QStringLiteral("03 = Entrada Nao Tributada"), QStringLiteral("04 = Entrada Imume "),
                                  QStringLiteral("05 = Entrada com Suspensao       ")};

// The IPI situation combos store the first five characters of their item.
QComboBox* comboIpi(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (const QString& i : itens)
        c->addItem(i, i.left(5));
    // Qt selects the first item as soon as one is added to an empty combo. Without this reset an
    // unset field would look as if it held that first situation.
    c->setCurrentIndex(-1);
    return c;
}

// Makes a bare button with only an object name. Caption, picture and position come later, in
// montaBotoesExtras.
QToolButton* botao(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

// The table and the application object are used by reference for the life of the form.
// regimeNormal is fixed here and decides the CST list, the monophase label and the rules applied
// on saving.
TfrmMercadorias_TributosIcms_V2::TfrmMercadorias_TributosIcms_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTributosIcm,
                                                                 bool regimeNormal, QWidget* parent)
    : TfrmCadastroPadrao(parametrosIcms(ctx, aplicativo, tblTributosIcm), parent), m_aplicativo(aplicativo),
      m_regimeNormal(regimeNormal)
{
    setWindowTitle(QStringLiteral("Tributos de ICMS / IPI"));
    // One in-memory list serves both panel jobs. In "processo1" the icms field holds a rate; in
    // "processo2" it holds the code of the linked tax and Descricao its text. The 40 characters of
    // Descricao are the reason for the left(40) cuts further down.
    m_listaUf.addField(QStringLiteral("uf"), FieldType::String, 2);
    m_listaUf.addField(QStringLiteral("icms"), FieldType::Numeric, 15, 2);
    m_listaUf.addField(QStringLiteral("Descricao"), FieldType::String, 40);
    // Saves the column widths of the rate grid however the dialog ends, since finished is emitted
    // on accept and on reject. The test covers a dialog that ends before the grid exists.
    connect(this, &QDialog::finished, this, [this] {
        if (dialogos() && gridicmsUf)
            dialogos()->ConfigColunasGrid(gridicmsUf, QStringLiteral("Save"), kChaveForm, true);
    });
}

// Reads the setting that switches the register to rates per state. It accepts "SIM" or "T" in
// either case and with blanks around; without a configuration object the text is empty and the
// answer is false.
bool TfrmMercadorias_TributosIcms_V2::icmsPorUf() const
{
    const QString v = parametros().contexto.atual(&Contexto::config) ? parametros().contexto.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("chkIcms_Uf")).trimmed().toUpper() : QString();
    return v == QLatin1String("SIM") || v == QLatin1String("T");
}

// Normalised kind of the current row, so that callers can compare it with plain literals. A closed
// table gives an empty string, which matches none of the kinds.
QString TfrmMercadorias_TributosIcms_V2::tipoAtual() const
{
    return parametros().tabela->Active() ? parametros().tabela->FieldByName(QStringLiteral("TIPO_IMP")).AsString().trimmed().toUpper()
                                         : QString();
}

// Builds the record page, fills the CST combo, binds the fields and then builds the hidden
// per-state panel. montaBotoesExtras dresses the panel's buttons made here, so this has to run
// first.
void TfrmMercadorias_TributosIcms_V2::montaRegistro()
{
    // The record's lines scroll when the window is short.
    auto* rolagem = new QScrollArea(pnlRegistro);
    // Lets the inner page follow the width of the scroll area; otherwise it would keep its own
    // size and the fields would not stretch.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget;
    rolagem->setWidget(conteudo);
    auto* externo = new QVBoxLayout(pnlRegistro);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(rolagem);
    // Kept as a member because lines are later hidden and shown through it, see mostraLinha.
    m_form = new QFormLayout(conteudo);
    m_form->setVerticalSpacing(3);
    auto edit = [conteudo](const char* nome, int largura) {
        auto* e = new QLineEdit(conteudo);
        e->setObjectName(QLatin1String(nome));
        e->setMaximumWidth(largura);
        return e;
    };
    lblCodigo = new QLabel(conteudo);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    edtDescricao = edit("edtDescricao", 460);
    auto* linhaCodigo = new QHBoxLayout;
    lblCodigo->setMinimumWidth(50);
    linhaCodigo->addWidget(lblCodigo);
    linhaCodigo->addWidget(edtDescricao, 1);
    m_form->addRow(QString::fromUtf8("Código / descrição"), linhaCodigo);
    edtCST = new QComboBox(conteudo);
    edtCST->setObjectName(QStringLiteral("edtCST"));
    edtCST->setMaximumWidth(460);
    m_form->addRow(QStringLiteral("CST"), edtCST);
    edtIcmsV = edit("edtIcmsV", 110);
    // This caption, like those of MVA and ICMS ST, is kept in a member because the field changes
    // meaning with ISSQN, pauta or the CST.
    m_lblIcmsV = new QLabel(QStringLiteral("% de ICMS venda"), conteudo);
    m_form->addRow(m_lblIcmsV, edtIcmsV);
    edtIcmsVFe = edit("edtIcmsVFe", 110);
    m_form->addRow(QStringLiteral("% de ICMS venda ( fora do estado )"), edtIcmsVFe);
    edtBaseIcms = edit("edtBaseIcms", 110);
    m_form->addRow(QStringLiteral("% de base de ICMS"), edtBaseIcms);
    edtMva = edit("edtMva", 110);
    m_lblMva = new QLabel(QStringLiteral("% de MVA - ST"), conteudo);
    m_form->addRow(m_lblMva, edtMva);
    edtIcmsSt = edit("edtIcmsSt", 110);
    m_lblIcmsSt = new QLabel(QStringLiteral("% de ICMS - ST"), conteudo);
    m_form->addRow(m_lblIcmsSt, edtIcmsSt);
    edtPautaInc = edit("edtPautaInc", 110);
    m_form->addRow(QStringLiteral("% de ICMS - ST ( Incentivo Pauta )"), edtPautaInc);
    edtIpi = edit("edtIpi", 110);
    m_form->addRow(QStringLiteral("% de IPI"), edtIpi);
    edtEnqIpi = edit("edtEnqIpi", 110);
    m_form->addRow(QStringLiteral("CENQ"), edtEnqIpi);
    edtCstIpi = comboIpi(conteudo, "edtCstIpi", kCstIpiVenda);
    m_form->addRow(QStringLiteral("CST de IPI de venda"), edtCstIpi);
    edtCstIpiC = comboIpi(conteudo, "edtCstIpiC", kCstIpiCompra);
    m_form->addRow(QStringLiteral("CST de IPI de compra"), edtCstIpiC);
    edtCstIpiNtV = comboIpi(conteudo, "edtCstIpiNtV", kCstIpiNtVenda);
    m_form->addRow(QString::fromUtf8("CST de IPI não tributado de venda"), edtCstIpiNtV);
    edtCstIpiNtC = comboIpi(conteudo, "edtCstIpiNtC", kCstIpiNtCompra);
    m_form->addRow(QString::fromUtf8("CST de IPI não tributado de compra"), edtCstIpiNtC);
    edtFcp = edit("edtFcp", 110);
    m_form->addRow(QStringLiteral("% Fundo combate a pobreza"), edtFcp);
    edtPauta = new QCheckBox(QStringLiteral("Modalidade B.C. = Pauta"), conteudo);
    edtPauta->setObjectName(QStringLiteral("edtPauta"));
    m_form->addRow(QString(), edtPauta);
    edtIssQN = new QCheckBox(QStringLiteral("Tributo para ISSQN"), conteudo);
    edtIssQN->setObjectName(QStringLiteral("edtIssQN"));
    m_form->addRow(QString(), edtIssQN);
    edtRotIpi = new QCheckBox(QStringLiteral("Obriga gerar rotulo de IPI isento p/  NFE"), conteudo);
    edtRotIpi->setObjectName(QStringLiteral("edtRotIpi"));
    m_form->addRow(QString(), edtRotIpi);
    rdTipoLnk = new vk::ui::RadioGroup(QStringLiteral("Link para clientes... "), conteudo);
    rdTipoLnk->setObjectName(QStringLiteral("rdTipoLnk"));
    rdTipoLnk->setItens({{QStringLiteral("Ambos ( Tributado e Isentos )"), QStringLiteral("A")},
                         {QStringLiteral("Clientes tributados de ICMS"), QStringLiteral("T")},
                         {QStringLiteral("Clientes isentos de ICMS"), QStringLiteral("I")}},
                        3);
    m_form->addRow(QString(), rdTipoLnk);
    btnConfigUf = new QToolButton(conteudo);
    btnConfigUf->setObjectName(QStringLiteral("btnConfigUf"));
    btnConfigUf->setText(QStringLiteral("Configurar regras de ICMS por estado"));
    btnConfigUf->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_form->addRow(QString(), btnConfigUf);

    // The CST look-up list of the company's regime.
    if (biblioteca()) {
        // The list name picks the normal regime's CST codes or the Simples Nacional ones. The call
        // fills tblCST, which is then walked so that the combo shows the description and carries
        // the code as its item data.
        biblioteca()->create_table_Cst(m_regimeNormal ? QStringLiteral("CST_RN") : QStringLiteral("CST_SIMPLES"));
        vk::db::MemTable& cst = biblioteca()->tblCST;
        for (cst.First(); !cst.Eof(); cst.Next())
            edtCST->addItem(cst.FieldByName(QStringLiteral("des_cst")).AsString(), cst.FieldByName(QStringLiteral("cod_cst")).AsString());
    }
    vk::ui::DataBinding& v = vinculos();
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    // Combos bound with this option exchange the item's data with the field, not the text shown:
    // the CST code, or the five-character IPI prefix.
    vk::ui::DataBinding::Opcoes porDado;
    porDado.dadoDoCombo = true;
    // Four decimals for ICMS_ST only: under the monophase situations the same field holds an index
    // instead of a percentage, see edtCSTExit.
    vk::ui::DataBinding::Opcoes quatro;
    quatro.decimais = 4;
    v.vincula(lblCodigo, QStringLiteral("COD_TRIB"));
    v.vincula(edtDescricao, QStringLiteral("DESC_TRIB"), maiusculas);
    v.vincula(edtCST, QStringLiteral("CST"), porDado);
    v.vincula(edtIcmsV, QStringLiteral("ICMS_V"));
    v.vincula(edtIcmsVFe, QStringLiteral("ICMS_V_FE"));
    v.vincula(edtBaseIcms, QStringLiteral("BASE_ICMS"));
    v.vincula(edtMva, QStringLiteral("MVA"));
    v.vincula(edtIcmsSt, QStringLiteral("ICMS_ST"), quatro);
    v.vincula(edtPautaInc, QStringLiteral("ICMS_PAUTA_INC"));
    v.vincula(edtIpi, QStringLiteral("IPI"));
    v.vincula(edtEnqIpi, QStringLiteral("ENQ_IPI"), maiusculas);
    v.vincula(edtCstIpi, QStringLiteral("CST_IPI"), porDado);
    v.vincula(edtCstIpiC, QStringLiteral("CST_IPI_C"), porDado);
    v.vincula(edtCstIpiNtV, QStringLiteral("CST_IPI_NT_V"), porDado);
    v.vincula(edtCstIpiNtC, QStringLiteral("CST_IPI_NT_C"), porDado);
    v.vincula(edtFcp, QStringLiteral("ALIQ_FCP"));
    v.vincula(edtPauta, QStringLiteral("ST_PAUTA"));
    v.vincula(edtIssQN, QStringLiteral("ISSQN"));
    v.vincula(edtRotIpi, QStringLiteral("ROT_IPI_IST"));
    v.vincula(rdTipoLnk, QStringLiteral("TIPO_LNK"));

    // clicked and activated are emitted for user actions, not when the code sets a value. Loading
    // a record therefore does not run these handlers, and aoEditar has to set the pauta caption
    // and line itself.
    connect(edtPauta, &QCheckBox::clicked, this, [this] { edtPautaClick(); });
    connect(edtIssQN, &QCheckBox::clicked, this, [this] { edtIssQNClick(); });
    connect(edtCST, &QComboBox::activated, this, [this] { edtCSTExit(); });
    connect(btnConfigUf, &QToolButton::clicked, this, [this] { btnConfigUfClick(); });

    // The per-state panel: over the whole client area while shown.
    pnlIcms = new QFrame(pnlPrincipal);
    pnlIcms->setObjectName(QStringLiteral("pnlIcms"));
    vk::ui::setAlign(pnlIcms, Align::Client);
    pnlIcms->hide();
    tolBar2 = new QFrame(pnlIcms);
    tolBar2->setObjectName(QStringLiteral("tolBar2"));
    vk::ui::setAlign(tolBar2, Align::Top);
    btnvolt2 = botao(tolBar2, "btnvolt2");
    btnEliminatab = botao(tolBar2, "btnEliminatab");
    btnConfirmaTab = botao(tolBar2, "btnConfirmaTab");
    btncancelarTab = botao(tolBar2, "btncancelarTab");
    auto* escolhas = new QFrame(pnlIcms);
    escolhas->setObjectName(QStringLiteral("pnlEscolhaUf"));
    escolhas->setFixedHeight(40);
    vk::ui::setAlign(escolhas, Align::Top);
    lblUf = new QLabel(QStringLiteral("Estado de origem"), escolhas);
    lblUf->setGeometry(10, 10, 110, 22);
    edtUf = new QComboBox(escolhas);
    edtUf->setObjectName(QStringLiteral("edtUf"));
    edtUf->setGeometry(122, 8, 220, 24);
    btnCarregar = new QToolButton(escolhas);
    btnCarregar->setObjectName(QStringLiteral("btnCarregar"));
    btnCarregar->setText(QStringLiteral("Carregar tabela de ICMS"));
    // The load button spans 350 to 530 and so overlaps the tax label at 350 and the combo at 452.
    // That works because mostraPainelUf shows either the button or the other two.
    btnCarregar->setGeometry(350, 8, 180, 24);
    lblTributosIcms = new QLabel(QStringLiteral("Tributos de Icms"), escolhas);
    lblTributosIcms->setGeometry(350, 10, 100, 22);
    edtributosIcms = new QComboBox(escolhas);
    edtributosIcms->setObjectName(QStringLiteral("edtributosIcms"));
    edtributosIcms->setGeometry(452, 8, 320, 24);
    btnMaisUf = new QToolButton(escolhas);
    btnMaisUf->setObjectName(QStringLiteral("btnMaisUf"));
    btnMaisUf->setGeometry(780, 6, 28, 28);
    // The editable rate grid and the read-only link grid below fill the same area and read the
    // same list. Only one of them may be visible at a time.
    gridicmsUf = new vk::ui::ItemGrid(pnlIcms);
    gridicmsUf->setObjectName(QStringLiteral("gridicmsUf"));
    vk::ui::setAlign(gridicmsUf, Align::Client);
    gridicmsUf->setDataSet(&m_listaUf);
    auto estado = coluna(QStringLiteral("Estado"), QStringLiteral("uf"), 80);
    // The state identifies the row when rates are loaded and saved, so only the rate can be typed.
    estado.readOnly = true;
    gridicmsUf->setGridColumns({estado, coluna(QString::fromUtf8("Alíquota de ICMS"), QStringLiteral("icms"), 130)});
    gridicmsUf->setNumberFormat(formatoNumeros());
    gridIcmsUfLink = new vk::ui::DataGrid(pnlIcms);
    gridIcmsUfLink->setObjectName(QStringLiteral("gridIcmsUfLink"));
    vk::ui::setAlign(gridIcmsUfLink, Align::Client);
    gridIcmsUfLink->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridIcmsUfLink->setDataSet(&m_listaUf);
    gridIcmsUfLink->setGridColumns({estado, coluna(QString::fromUtf8("Descrição do tributo"), QStringLiteral("Descricao"), 360)});
    connect(btnvolt2, &QToolButton::clicked, this, [this] { btnvolt2Click(); });
    connect(btncancelarTab, &QToolButton::clicked, this, [this] { btnvolt2Click(); });
    connect(btnConfirmaTab, &QToolButton::clicked, this, [this] { btnConfirmaTabClick(); });
    connect(btnEliminatab, &QToolButton::clicked, this, [this] { btnEliminatabClick(); });
    connect(btnCarregar, &QToolButton::clicked, this, [this] { btnCarregarClick(); });
    connect(btnMaisUf, &QToolButton::clicked, this, [this] { btnMaisUfClick(); });
}

// Adds this form's buttons to the base toolbar and lays out both toolbars. It uses dialogos()
// without a test and the panel's buttons, so both must exist by now.
void TfrmMercadorias_TributosIcms_V2::montaBotoesExtras()
{
    using vk::produto::moveBotaoBarra;
    btnIncluirNfce = botao(tolBar, "btnIncluirNfce");
    btnIncluirLink = botao(tolBar, "btnIncluirLink");
    // Not shown here like the other two: aoMudarModo decides, as it depends on the mode and on the
    // per-state setting.
    btnLinktributo = botao(tolBar, "btnLinktributo");
    // Made after the window was shown: they show only when told.
    btnIncluirNfce->show();
    btnIncluirLink->show();
    // The base buttons get new object names. Anything that finds them by name, such as styles or
    // findChild, has to use these from here on.
    btnIncluir->setObjectName(QStringLiteral("btnIncluirNfe"));
    btnCancelar->setObjectName(QStringLiteral("btnCancela"));
    Tger_uteis& u = *dialogos();
    // Hides two separators of the base layout, because the buttons below shift along and get
    // separators of their own.
    vk::produto::escondeSeparadorBarra(tolBar, 4);
    vk::produto::escondeSeparadorBarra(tolBar, 6);
    // The number is the place on the bar: the three Incluir buttons take 2, 3 and 4, and the base
    // buttons move on to 5 through 8. A "Pipe" separator repeats the number of the button it
    // follows, so inserting a button means renumbering what comes after it, separators included.
    moveBotaoBarra(QStringLiteral("Incluir"), QStringLiteral("icms NFE"), btnIncluir, 2, tolBar);
    u.configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("icms NFC-E"), btnIncluirNfce, 3, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("link de icms/UF"), btnIncluirLink, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 4, tolBar, 0);
    moveBotaoBarra(QStringLiteral("Editar"), QStringLiteral("icms"), btnEditar, 5, tolBar);
    moveBotaoBarra(QStringLiteral("Eliminar"), QStringLiteral("icms"), btnEliminar, 6, tolBar);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 6, tolBar, 0);
    moveBotaoBarra(QStringLiteral("Salvar"), QStringLiteral("icms"), btnSalvar, 7, tolBar);
    moveBotaoBarra(QStringLiteral("Cancelar"), QStringLiteral("icms"), btnCancelar, 8, tolBar);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 8, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("LISTA"), QStringLiteral("vincular icms por estados"), btnLinktributo, 9, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QStringLiteral("tabela icms de estados"), btnvolt2, 1, tolBar2, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar2, 0);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("tabela por estados"), btnEliminatab, 2, tolBar2, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 2, tolBar2, 0);
    u.configuraBotoesSpeed(QStringLiteral("Salvar"), QStringLiteral("tabela por estados"), btnConfirmaTab, 3, tolBar2, 0);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("tabela por estados"), btncancelarTab, 4, tolBar2, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 4, tolBar2, 0);
    btnEliminatab->setText(QStringLiteral("Eliminar tabela"));
    btnConfirmaTab->setText(QStringLiteral("Confirmar"));
    btncancelarTab->setText(QStringLiteral("Cancelar"));
    u.configuraImagemSpeed(btnMaisUf, QStringLiteral("ico-add.bmp"), QStringLiteral("Adicionar tabela de Estados"));
    connect(btnIncluirNfce, &QToolButton::clicked, this, [this] { btnIncluirNfceClick(); });
    connect(btnIncluirLink, &QToolButton::clicked, this, [this] { btnIncluirLinkClick(); });
    connect(btnLinktributo, &QToolButton::clicked, this, [this] { btnLinktributoClick(); });
}

// Order matters: tiposExtras describes these buttons position by position, so a button added here
// needs its entry there at the same index.
QList<QAbstractButton*> TfrmMercadorias_TributosIcms_V2::botoesExtras() const
{
    return {btnIncluirNfce, btnIncluirLink, btnLinktributo};
}

// btnLinktributo counts as "Editar" because it changes the links of an existing code, while the
// other two create records.
QStringList TfrmMercadorias_TributosIcms_V2::tiposExtras() const
{
    return {QStringLiteral("Incluir"), QStringLiteral("Incluir"), QStringLiteral("Editar")};
}

// The saved column layout is applied to the rate grid first. The closing call to aoMudarModo then
// puts the link button in the state that fits the current mode.
void TfrmMercadorias_TributosIcms_V2::depoisDeAtivar()
{
    dialogos()->ConfigColunasGrid(gridicmsUf, QStringLiteral("Load"), kChaveForm, true);
    btnConfigUf->setVisible(icmsPorUf());
    aoMudarModo(modo());
}

// Mode 1 is the list and mode 2 the record. The pointer tests allow a mode change before the label
// or the button has been created.
void TfrmMercadorias_TributosIcms_V2::aoMudarModo(int modo)
{
    // Puts back the normal caption, so that a monophase one chosen for a record does not carry
    // over to the next.
    if (m_lblIcmsSt)
        m_lblIcmsSt->setText(QStringLiteral("% de ICMS - ST"));
    // Links are offered only while rates per state are switched off, and btnConfigUf only while
    // they are on, so a user sees one way or the other.
    if (btnLinktributo)
        btnLinktributo->setVisible(modo == 1 && !icmsPorUf());
    // A return to the list with the panel still open would leave it covering the grid.
    if (modo == 1 && painelUfAberto())
        mostraPainelUf(false, m_processo == QLatin1String("processo2"));
}

// Common start of an inclusion for the three kinds, accepted only from the list. The kind has to
// be stored before the base call, because aoIncluir reads m_tipoIncluir to fill TIPO_IMP and
// choose the lines.
void TfrmMercadorias_TributosIcms_V2::incluiTipo(const QString& tipo)
{
    if (modo() != 1)
        return;
    m_tipoIncluir = tipo;
    // The qualified name runs the base version directly, even where this class overrides the
    // method, so an override may call incluiTipo without looping.
    TfrmCadastroPadrao::btnIncluirClick();
}

// Hides the whole form line, caption included. Hiding just the widget would leave its label
// behind.
void TfrmMercadorias_TributosIcms_V2::mostraLinha(QWidget* campo, bool mostra)
{
    m_form->setRowVisible(campo, mostra);
}

// NFCE drops the out-of-state, MVA, pauta and IPI lines, while NFE and LINK keep them. The
// per-state button is for NFE with the setting on, and the customer choice is for LINK alone.
void TfrmMercadorias_TributosIcms_V2::AjustaTipoNFE_NFCE(const QString& tipo)
{
    const bool nfce = tipo == QLatin1String("NFCE");
    for (QWidget* w : QList<QWidget*>{edtIcmsVFe, edtMva, edtIpi, edtEnqIpi, edtPauta, edtCstIpi, edtCstIpiC, edtCstIpiNtV,
                                      edtCstIpiNtC, edtRotIpi})
        mostraLinha(w, !nfce);
    mostraLinha(btnConfigUf, tipo == QLatin1String("NFE") && icmsPorUf());
    mostraLinha(rdTipoLnk, tipo == QLatin1String("LINK"));
    // Starts hidden for any kind; a caller that wants it for a pauta record must show it after
    // this call, as aoEditar does.
    mostraLinha(edtPautaInc, false);
}

// With pauta ticked the MVA field holds a fixed value instead of a percentage. Only the caption
// and the incentive line change; the typed number stays.
void TfrmMercadorias_TributosIcms_V2::edtPautaClick()
{
    const bool pauta = edtPauta->isChecked();
    m_lblMva->setText(pauta ? QStringLiteral("Valor da pauta") : QStringLiteral("% de MVA - ST"));
    mostraLinha(edtPautaInc, pauta);
}

// ISSQN reuses the ICMS_V field as its own rate, so the caption changes for any kind. For NFE the
// ICMS, ST and IPI lines go away too, including the base and ICMS ST lines that NFCE keeps.
void TfrmMercadorias_TributosIcms_V2::edtIssQNClick()
{
    const bool issqn = edtIssQN->isChecked();
    m_lblIcmsV->setText(issqn ? QStringLiteral("% de ISSQN") : QStringLiteral("% de ICMS venda"));
    // Lines are toggled for NFE only. Without this return, unticking the box on an NFCE code would
    // bring back lines that AjustaTipoNFE_NFCE had hidden.
    if (tipoAtual() != QLatin1String("NFE"))
        return;
    for (QWidget* w : QList<QWidget*>{edtIcmsVFe, edtBaseIcms, edtMva, edtIcmsSt, edtIpi, edtEnqIpi, edtPauta, edtCstIpi, edtCstIpiC,
                                      edtCstIpiNtV, edtCstIpiNtC, edtRotIpi})
        mostraLinha(w, !issqn);
    mostraLinha(btnConfigUf, !issqn && icmsPorUf());
}

// Situations 02, 15, 53 and 61 are the monophase ones, where ICMS_ST is read as an index: choosing
// 61 changes the caption, choosing 60 restores the percentage. The Simples list uses other codes,
// so the caption is left alone there.
void TfrmMercadorias_TributosIcms_V2::edtCSTExit()
{
    if (!m_regimeNormal)
        return;
    const int s = TfrmFuncoesAplicativo::cst_do_Item(edtCST->currentData().toString());
    const bool monofasico = s == 2 || s == 15 || s == 53 || s == 61;
    m_lblIcmsSt->setText(monofasico ? QStringLiteral("Indice de ICMS Monofasico") : QStringLiteral("% de ICMS - ST"));
}

// Fills a new row with its starting values. Numbers start at zero instead of null, and the base at
// 100, meaning the whole value is taxed.
void TfrmMercadorias_TributosIcms_V2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    auto f = [&t](const char* c, const QVariant& v) { t.FieldByName(QLatin1String(c)).setValue(v); };
    f("BASE_ICMS", 100);
    for (const char* c : {"ICMS_V", "ICMS_V_FE", "MVA", "ICMS_ST", "IPI", "ICMS_PAUTA_INC"})
        f(c, 0);
    f("ENQ_IPI", QStringLiteral("999"));
    // Must equal the combo's item data to the last blank: "50 = " selects "50 = Saida Tributada",
    // while "50" would match no item.
    f("CST_IPI", QStringLiteral("50 = "));
    f("CST_IPI_C", QStringLiteral("00 = "));
    f("ST_PAUTA", QStringLiteral("F"));
    f("ISSQN", QStringLiteral("F"));
    // Stores the kind chosen in incluiTipo. Only NFCE then gets a zero ALIQ_FCP, and only LINK a
    // customer choice, "A" for both groups.
    f("TIPO_IMP", m_tipoIncluir);
    if (m_tipoIncluir == QLatin1String("NFCE"))
        f("ALIQ_FCP", 0);
    if (m_tipoIncluir == QLatin1String("LINK"))
        f("TIPO_LNK", QStringLiteral("A"));
    AjustaTipoNFE_NFCE(m_tipoIncluir);
    // The per-state rows are kept under the code's number: a code not yet saved has none.
    btnConfigUf->setEnabled(false);
}

// Adapts the page to the row being edited. The per-state button, switched off by aoIncluir, is
// enabled again for a code above zero.
void TfrmMercadorias_TributosIcms_V2::aoEditar()
{
    vk::db::Table& t = *parametros().tabela;
    AjustaTipoNFE_NFCE(tipoAtual());
    btnConfigUf->setEnabled(t.FieldByName(QStringLiteral("COD_TRIB")).AsInteger() > 0);
    // Repeats the work of edtPautaClick from the stored field, as loading a row emits no click. It
    // comes after AjustaTipoNFE_NFCE, which hides the incentive line.
    const bool pauta = t.FieldByName(QStringLiteral("ST_PAUTA")).AsString().trimmed() == QLatin1String("T");
    m_lblMva->setText(pauta ? QStringLiteral("Valor da pauta") : QStringLiteral("% de MVA - ST"));
    mostraLinha(edtPautaInc, pauta);
}

// Copies the row into a plain structure, lets regraTributoIcms judge it under the company's
// regime, and keeps the corrected values aside. The row itself is not touched here.
void TfrmMercadorias_TributosIcms_V2::validaCampos()
{
    // Emptied first, so that corrections from an earlier attempt cannot reach this row.
    m_correcoes.clear();
    vk::db::Table& t = *parametros().tabela;
    auto dec = [&t](const char* c) { return t.FieldByName(QLatin1String(c)).AsDecimal(); };
    vk::tributos::TributoIcms tr;
    tr.tipo = t.FieldByName(QStringLiteral("TIPO_IMP")).AsString();
    tr.cst = t.FieldByName(QStringLiteral("CST")).AsString();
    tr.issqn = t.FieldByName(QStringLiteral("ISSQN")).AsString().trimmed() == QLatin1String("T");
    tr.baseIcms = dec("BASE_ICMS");
    tr.icmsV = dec("ICMS_V");
    tr.icmsVFe = dec("ICMS_V_FE");
    tr.mva = dec("MVA");
    tr.icmsSt = dec("ICMS_ST");
    tr.ipi = dec("IPI");
    tr.descricao = t.FieldByName(QStringLiteral("DESC_TRIB")).AsString();
    const vk::tributos::DecisaoIcms d = vk::tributos::regraTributoIcms(tr, m_regimeNormal);
    // Rejected fields are handed over one by one with "Montar", and the method goes on instead of
    // stopping at the first.
    for (const QString& r : d.rejeitados)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), r);
    // Filled even when there were rejections. That has no effect by itself, since the values reach
    // the row only through antesDeGravar.
    const auto& g = d.gravado;
    m_correcoes = {{QStringLiteral("BASE_ICMS"), g.baseIcms}, {QStringLiteral("ICMS_V"), g.icmsV},
                   {QStringLiteral("ICMS_V_FE"), g.icmsVFe},  {QStringLiteral("MVA"), g.mva},
                   {QStringLiteral("ICMS_ST"), g.icmsSt},     {QStringLiteral("IPI"), g.ipi},
                   {QStringLiteral("DESC_TRIB"), g.descricao}};
}

void TfrmMercadorias_TributosIcms_V2::antesDeGravar(Operacao&)
{
    // The save passed: the rules' corrections go into the row now, never on a refusal.
    vk::db::Table& t = *parametros().tabela;
    for (const auto& [campo, valor] : m_correcoes)
        t.FieldByName(campo).setValue(valor);
}

// Asks before deletion whether the code still has links. The dialog only informs, so its answer is
// ignored and false stops the deletion.
bool TfrmMercadorias_TributosIcms_V2::podeEliminar(int chave)
{
    if (!vk::tributos::icmsTemVinculos(m_aplicativo, chave))
        return true;
    dialogos()->Confirma(QString::fromUtf8(vk::tributos::kMsgVinculoIcms), QStringLiteral("Aviso"), 3);
    return false;
}

// The base removes the row first, and the test afterwards looks for others with the same code.
// With two rows under code 7, deleting one keeps the per-state tables and deleting the second
// removes them. Everything goes through op, so the row and its tables belong to one operation.
void TfrmMercadorias_TributosIcms_V2::eliminaRegistro(Operacao& op, int chave)
{
    TfrmCadastroPadrao::eliminaRegistro(op, chave);
    // Rows an older installation left under one code share its tables.
    if (!vk::dados::chaveEmUso(op.aplicativo(), QStringLiteral("TRIBUTOS_ICM"), QStringLiteral("COD_TRIB"), chave))
        vk::tributos::eliminaTabelasDoTributo(op.aplicativo(), chave);
}

// ---- The per-state panel ----

bool TfrmMercadorias_TributosIcms_V2::painelUfAberto() const
{
    // isHidden reads the panel's own flag. isVisible would also be false whenever the window
    // around it is not shown, even with the panel open.
    return pnlIcms && !pnlIcms->isHidden();
}

// Refills the state combo with the name as text and the abbreviation as data. Without the library
// it stays empty with no selection, which btnCarregarClick and btnMaisUfClick check for.
void TfrmMercadorias_TributosIcms_V2::preencheEstados()
{
    edtUf->clear();
    if (!biblioteca())
        return;
    // Despite its name, the call with "UF" fills tblUF and not the CST list.
    biblioteca()->create_table_Cst(QStringLiteral("UF"));
    vk::db::MemTable& uf = biblioteca()->tblUF;
    for (uf.First(); !uf.Eof(); uf.Next())
        edtUf->addItem(uf.FieldByName(QStringLiteral("uf_nome")).AsString(), uf.FieldByName(QStringLiteral("uf")).AsString());
    edtUf->setCurrentIndex(edtUf->count() > 0 ? 0 : -1);
}

// Swaps the panel with the normal page. The links argument matters only when opening; on closing,
// the mode alone decides what comes back.
void TfrmMercadorias_TributosIcms_V2::mostraPainelUf(bool mostra, bool links)
{
    pnlIcms->setVisible(mostra);
    tolBar->setVisible(!mostra);
    if (mostra) {
        lblUf->setText(links ? QStringLiteral("Estado de destino") : QStringLiteral("Estado de origem"));
        btnCarregar->setVisible(!links);
        gridicmsUf->setVisible(!links);
        gridIcmsUfLink->setVisible(links);
        lblTributosIcms->setVisible(links);
        edtributosIcms->setVisible(links);
        btnMaisUf->setVisible(links);
        // In the rate job, confirm and delete stay hidden until btnCarregarClick shows them,
        // because they act on the table of an origin state. Links have no origin, so there they
        // are available at once.
        btnConfirmaTab->setVisible(links);
        btnEliminatab->setVisible(links);
        btncancelarTab->setVisible(true);
        pnlRegistro->hide();
        grid->hide();
    } else {
        // Restores the page that fits the mode: the record when opened from btnConfigUf, the grid
        // when opened from the link button.
        pnlRegistro->setVisible(modo() == 2);
        grid->setVisible(modo() == 1);
    }
    // Outer panel first: it gives pnlIcms its size, which the second pass then shares out among
    // its children.
    vk::ui::realign(pnlPrincipal);
    vk::ui::realign(pnlIcms);
}

// Opens the rate table of the record being edited. It needs a positive code, as the per-state rows
// are stored under it.
void TfrmMercadorias_TributosIcms_V2::btnConfigUfClick()
{
    if (modo() != 2)
        return;
    vk::db::Table& t = *parametros().tabela;
    m_codigoUf = t.FieldByName(QStringLiteral("COD_TRIB")).AsInteger();
    if (m_codigoUf <= 0)
        return;
    m_processo = QStringLiteral("processo1");
    preencheEstados();
    m_listaUf.CreateDataSet();
    m_listaUf.setIndexFieldNames(QStringLiteral("uf"));
    // Destination states start with the record's out-of-state rate, so only the exceptions need
    // typing. With ICMS_V_FE at 12, the list opens with 12 on its lines.
    const Decimal fora = t.FieldByName(QStringLiteral("ICMS_V_FE")).AsDecimal();
    for (int i = 0; i < edtUf->count(); ++i)
        m_listaUf.AppendRecord({edtUf->itemData(i).toString(), fora, QString()});
    m_listaUf.First();
    mostraPainelUf(true, false);
}

// Lays the stored rates of the chosen origin over the list. If the list opened at 12 and a stored
// row gives RJ 7, RJ shows 7; a destination without a stored row keeps the rate it had. A stored
// state not in the list is skipped.
void TfrmMercadorias_TributosIcms_V2::btnCarregarClick()
{
    if (m_processo != QLatin1String("processo1") || edtUf->currentIndex() < 0)
        return;
    const QString origem = edtUf->currentData().toString();
    const auto rows = m_aplicativo.linhas(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("cod_trib = :c and uf_orig = :o"),
                                          {{QStringLiteral("c"), m_codigoUf}, {QStringLiteral("o"), origem}});
    for (const QVariantMap& r : rows)
        if (m_listaUf.Locate(QStringLiteral("uf"), {r.value(QStringLiteral("UF_DEST")).toString().trimmed()})) {
            m_listaUf.Edit();
            m_listaUf.FieldByName(QStringLiteral("icms")).setValue(r.value(QStringLiteral("ICMS_V")));
            m_listaUf.Post();
        }
    m_listaUf.First();
    gridicmsUf->refresh();
    btnConfirmaTab->show();
    btncancelarTab->show();
    btnEliminatab->show();
}

// Saves either job from the same list. A refused question or a failed save leaves the panel open
// with its rows, so nothing typed is lost.
void TfrmMercadorias_TributosIcms_V2::btnConfirmaTabClick()
{
    const bool links = m_processo == QLatin1String("processo2");
    // Posts the rate still being typed in the grid; otherwise the walk below would read the old
    // value.
    if (!links)
        gridicmsUf->postRow();
    if (!dialogos()->Confirma(links ? QStringLiteral("Confirma tabela de ICMS dos Estados?") : QStringLiteral("confirma tabela de ICMS?"),
                             QStringLiteral("Aviso"), 12))
        return;
    // The second value of a line is a rate in one job and a linked code in the other. The choice
    // of save function below gives it its meaning.
    QList<vk::tributos::LinhaUf> linhas;
    for (m_listaUf.First(); !m_listaUf.Eof(); m_listaUf.Next())
        linhas.append({m_listaUf.FieldByName(QStringLiteral("uf")).AsString(), m_listaUf.FieldByName(QStringLiteral("icms")).AsDecimal()});
    // Only the rate table is stored per origin; gravaLinksIcmsUf receives no state besides the
    // destinations in the lines.
    const QString origem = edtUf->currentData().toString();
    Operacao op(parametros().contexto);
    if (links)
        vk::tributos::gravaLinksIcmsUf(op.aplicativo(), m_codigoUf, linhas);
    else
        vk::tributos::gravaTabelaIcmsUf(op.aplicativo(), m_codigoUf, origem, linhas);
    if (!Tger_uteis::gravou(op))
        return;
    btnvolt2Click();
}

// The scope differs by job: with links only the selected line goes, with rates the whole table of
// the chosen origin state.
void TfrmMercadorias_TributosIcms_V2::btnEliminatabClick()
{
    const bool links = m_processo == QLatin1String("processo2");
    if (!dialogos()->Confirma(links ? QStringLiteral("Eliminar tabela do Estado ?") : QStringLiteral("Eliminar tabela de ICMS?"),
                             QStringLiteral("Aviso"), 12))
        return;
    // Without a current row there is no state and code to delete.
    if (links && (m_listaUf.IsEmpty() || m_listaUf.Eof()))
        return;
    Operacao op(parametros().contexto);
    // State and linked code are both passed, since one state may have several links and the state
    // alone would not tell them apart.
    if (links)
        vk::tributos::eliminaLinkIcmsUf(op.aplicativo(), m_codigoUf, m_listaUf.FieldByName(QStringLiteral("uf")).AsString(),
                                        m_listaUf.FieldByName(QStringLiteral("icms")).AsInteger());
    else
        vk::tributos::eliminaTabelaIcmsUf(op.aplicativo(), m_codigoUf, edtUf->currentData().toString());
    if (!Tger_uteis::gravou(op))
        return;
    // After a link is deleted the panel stays open, so the line must leave the list too. A deleted
    // rate table leaves nothing to show and the panel closes.
    if (links) {
        m_listaUf.Delete();
        gridIcmsUfLink->refresh();
    } else {
        btnvolt2Click();
    }
}

// Opens the links of the code selected in the list. The kind is read from the grid's row, as no
// record is open for editing in this mode, and only NFE codes may have links.
void TfrmMercadorias_TributosIcms_V2::btnLinktributoClick()
{
    if (modo() != 1 || chaveAtual() <= 0)
        return;
    const int r = grid->dataSetModel().currentRow();
    if (grid->dataSetModel().value(r, QStringLiteral("TIPO_IMP")).toString().trimmed().toUpper() != QLatin1String("NFE")) {
        dialogos()->Confirma(QString::fromUtf8("Esta operação só permitida para NFE."), QStringLiteral("Mensagem"), 3);
        return;
    }
    m_processo = QStringLiteral("processo2");
    m_codigoUf = chaveAtual();
    m_listaUf.CreateDataSet();
    // No sorting here, unlike the rate job: lines keep the order in which they were added, so a
    // new link appears at the end.
    m_listaUf.setIndexFieldNames(QString());
    // Links share TRIBUTOS_ICM_UF with the rates. "LK" in uf_orig marks them, and it is no
    // Brazilian state, so they cannot mix with a real origin. In such rows ICMS_V holds a tax
    // code: UF_DEST SP with ICMS_V 31 ties SP to code 31.
    const auto rows = m_aplicativo.linhas(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("cod_trib = :c and uf_orig = 'LK'"),
                                          {{QStringLiteral("c"), m_codigoUf}});
    for (const QVariantMap& row : rows) {
        const int linkado = row.value(QStringLiteral("ICMS_V")).toInt();
        // The description is not stored with the link, so it is looked up for each row. If the
        // code no longer exists the text stays blank and the link is still listed.
        const QVariantMap t = m_aplicativo.primeiraLinha(QStringLiteral("TRIBUTOS_ICM"), QStringLiteral("cod_trib = :c"), {{QStringLiteral("c"), linkado}});
        m_listaUf.AppendRecord({row.value(QStringLiteral("UF_DEST")).toString().trimmed(), linkado,
                                t.value(QStringLiteral("DESC_TRIB")).toString().left(40)});
    }
    m_listaUf.First();
    edtributosIcms->clear();
    vk::db::Query q(m_aplicativo.mainDb);
    // Only LINK codes may be chosen as targets; the code travels as item data and the description
    // is what the user sees.
    q.setSql(QStringLiteral("Select * From TRIBUTOS_ICM T where tipo_imp = 'LINK' order by t.Desc_trib"));
    for (q.Open(); !q.Eof(); q.Next())
        edtributosIcms->addItem(q.FieldByName(QStringLiteral("DESC_TRIB")).AsString(), q.FieldByName(QStringLiteral("COD_TRIB")).AsInteger());
    edtributosIcms->setCurrentIndex(edtributosIcms->count() > 0 ? 0 : -1);
    preencheEstados();
    gridIcmsUfLink->refresh();
    mostraPainelUf(true, true);
}

// Adds the chosen pair to the list in memory only; btnConfirmaTabClick stores it. Both combos need
// a selection, so nothing happens when no state or no LINK code exists.
void TfrmMercadorias_TributosIcms_V2::btnMaisUfClick()
{
    if (m_processo != QLatin1String("processo2") || edtUf->currentIndex() < 0 || edtributosIcms->currentIndex() < 0)
        return;
    // A state may take several links (one for taxed customers, one for exempt ones).
    m_listaUf.AppendRecord({edtUf->currentData().toString().toUpper(), edtributosIcms->currentData().toInt(),
                            edtributosIcms->currentText().left(40)});
    gridIcmsUfLink->refresh();
}

// Closes the panel for the back and cancel buttons and after a successful save. Unconfirmed lines
// are dropped, as the list is created anew at the next opening.
void TfrmMercadorias_TributosIcms_V2::btnvolt2Click()
{
    // Read before m_processo is cleared, because it still decides below whether the browse grid is
    // reopened. That is done for links only, which are opened from the list; the rate job returns
    // to the record.
    const bool links = m_processo == QLatin1String("processo2");
    mostraPainelUf(false, links);
    m_processo.clear();
    if (links)
        dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}
