/*
 * Builds and runs the window that edits the settings table of the fiscal module, with its fields
 * tied to columns through one binding object. The row travels both ways through that binding:
 * carregaLinha fills the controls from the current row, and saving writes them back before the row
 * is checked, posted and committed. The handlers ask editando for the table's state to decide
 * whether to start an edit, cancel one or refuse to act. The city and state buttons work in two
 * clicks, the first showing a list and the second copying the chosen line. The menu commands run
 * their database work through a separate object.
 */
#include "frmConfiNFE.h"

#include "ConfiguracaoNfe.h"
#include "EstruturaNfe.h"

#include <core/negocio/TabelasIbge.h>
#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/RadioGroup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by a window constructed while this is null, and cleared by the destructor of that same
// window. A second window alive at the same time neither takes the pointer over nor empties it.
// Users of the pointer must be ready for null.
TfrmConfiNFE* frmConfiNFE = nullptr;

namespace {

// The parent owns the button. Auto-default is turned off because push buttons inside a QDialog
// have it on, and Enter typed in an edit would then click one of them.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// A search list under its button: shown with the button widened to "Confirmar ...", or hidden
// with the button back to its small size. Answers whether the list is now shown.
bool alternaLista(QPushButton* botao, QWidget* lista, const QString& confirma)
{
    // isHidden answers the list's own flag, even while the window itself is not on screen, where
    // isVisible would be false for both states. A hidden list gives true here: the button goes
    // from 22 to 122 pixels and the caller stops to let the user choose. The next click gives
    // false and the caller goes on to copy the choice.
    const bool mostra = lista->isHidden();
    botao->setFixedWidth(mostra ? 122 : 22);
    botao->setText(mostra ? confirma : QString());
    lista->setVisible(mostra);
    // The list is a plain child laid over its siblings, so it has to be raised or the panels could
    // cover it.
    if (mostra) lista->raise();
    return mostra;
}

// Each item pairs a caption with the value kept in the column: choosing "Jurídico" stores J. A
// caption can be reworded freely, but changing a second value breaks the match with rows already
// stored.
vk::ui::RadioGroup* grupo(QWidget* pai, const char* nome, const QString& titulo, const QList<QPair<QString, QString>>& itens,
                          int colunas)
{
    auto* g = new vk::ui::RadioGroup(titulo, pai);
    g->setObjectName(QLatin1String(nome));
    g->setItens(itens, colunas);
    return g;
}

} // namespace

// The order inside matters. montaIdentificacao creates btnCidade and btnEstado and montaPaginas
// creates btnListarImpressoras, so both must run before the connections at the end; montaPaginas
// in turn adds its pages to pgcPaginas, which must exist by then. The table is only bound here,
// not opened: mostra does that.
TfrmConfiNFE::TfrmConfiNFE(TdtmNFE& nfe, TabelasIbge* ibgeDado, QWidget* parent)
    : QDialog(parent), m_nfe(nfe), m_ibge(ibgeDado), m_vinculos(&nfe.tblConfigNFE())
{
    if (!frmConfiNFE) frmConfiNFE = this;
    setObjectName(QStringLiteral("frmConfiNFE"));
    setWindowTitle(QString::fromUtf8("Configuração da nota fiscal eletrônica"));

    mnuPrincipal = new QMenuBar(this);
    QMenu* banco = mnuPrincipal->addMenu(QString::fromUtf8("Alteração banco de dados NFE"));
    QAction* alteracoes = banco->addAction(QString::fromUtf8("Alteraçoes para executar"));
    alteracoes->setObjectName(QStringLiteral("AlteraoesaseremExecutadas1"));
    QAction* reimporta = banco->addAction(QStringLiteral("Reimportar Tabela de NCM Impostos por Estado"));
    reimporta->setObjectName(QStringLiteral("ReimportarTabeladeNCMImpostosporEstado1"));
    connect(alteracoes, &QAction::triggered, this, [this] { AlteraoesaseremExecutadas1Click(); });
    connect(reimporta, &QAction::triggered, this, [this] { ReimportarNcmEstadosClick(); });

    auto* barra = new QHBoxLayout;
    btnFechar = botao(this, "btnFechar", QStringLiteral("Fechar a Janela"));
    btnIncluir = botao(this, "btnIncluir", QStringLiteral("Incluir"));
    btnEliminar = botao(this, "btnEliminar", QStringLiteral("Eliminar"));
    btnSalvar = botao(this, "btnSalvar", QStringLiteral("Salvar"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    for (QPushButton* b : {btnFechar, btnIncluir, btnEliminar, btnSalvar, btnCancelar}) barra->addWidget(b);
    barra->addStretch();

    auto* esquerda = new QWidget(this);
    auto* direita = new QWidget(this);
    esquerda->setObjectName(QStringLiteral("pnlIdentificacao"));
    direita->setObjectName(QStringLiteral("pnlIdentificacao2"));
    // Room for ten lines of 24 pixels plus 12, that is 252. montaIdentificacao puts exactly ten
    // lines in each panel, so an eleventh needs a larger factor here and in the other panel's
    // size.
    esquerda->setMinimumSize(640, 10 * 24 + 12);
    direita->setMinimumSize(560, 10 * 24 + 12);
    montaIdentificacao(esquerda, direita);
    auto* identificacao = new QHBoxLayout;
    identificacao->addWidget(esquerda);
    identificacao->addWidget(direita);

    pgcPaginas = new QTabWidget(this);
    pgcPaginas->setObjectName(QStringLiteral("pgcPaginas"));
    montaPaginas();

    auto* rodape = new QHBoxLayout;
    pgbAtualizacao = new QProgressBar(this);
    pgbAtualizacao->setObjectName(QStringLiteral("pgbAtualizacao"));
    lblImportacao = new QLabel(this);
    lblImportacao->setObjectName(QStringLiteral("lblImportacao"));
    // Hidden until the structure chain sends a text. A hidden widget takes no room in the layout,
    // so the progress bar has the whole stretch until then.
    lblImportacao->setVisible(false);
    btnPrimeiro = botao(this, "btnPrimeiro", QStringLiteral("|<"));
    btnAnterior = botao(this, "btnAnterior", QStringLiteral("<"));
    btnProximo = botao(this, "btnProximo", QStringLiteral(">"));
    btnUltimo = botao(this, "btnUltimo", QStringLiteral(">|"));
    btnReimprimirCanceladas = botao(this, "btnReimprimirCanceladas", QStringLiteral("Reimprimir notas fiscais canceladas"));
    btnReimprimirCanceladas->setVisible(false);
    rodape->addWidget(pgbAtualizacao, 1);
    rodape->addWidget(lblImportacao, 1);
    for (QPushButton* b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo}) rodape->addWidget(b);
    rodape->addWidget(btnReimprimirCanceladas);

    auto* l = new QVBoxLayout(this);
    // A QDialog has no menu bar area of its own, unlike a QMainWindow; the layout has to reserve
    // it above the first row.
    l->setMenuBar(mnuPrincipal);
    l->addLayout(barra);
    l->addLayout(identificacao);
    l->addWidget(pgcPaginas, 1);
    l->addLayout(rodape);
    resize(1280, 690);

    // The search lists float over the identification, as the window places them.
    grdCidades = new vk::ui::DataGrid(this);
    grdCidades->setObjectName(QStringLiteral("grdCidades"));
    // Fixed window coordinates, since the list belongs to no layout. Moving the identification
    // panel or the city button means adjusting these numbers too, and the same holds for the state
    // list.
    grdCidades->setGeometry(112, 188, 480, 310);
    grdCidades->setVisible(false);
    grdEstados = new vk::ui::DataGrid(this);
    grdEstados->setObjectName(QStringLiteral("grdEstados"));
    grdEstados->setGeometry(390, 215, 300, 275);
    grdEstados->setVisible(false);

    // Closing does not save: accept only ends the modal loop, and mostra then cancels a row still
    // being edited.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmConfiNFE::btnIncluirClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmConfiNFE::btnEliminarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmConfiNFE::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmConfiNFE::btnCancelarClick);
    connect(btnCidade, &QPushButton::clicked, this, &TfrmConfiNFE::btnCidadeClick);
    connect(btnEstado, &QPushButton::clicked, this, &TfrmConfiNFE::btnEstadoClick);
    connect(btnListarImpressoras, &QPushButton::clicked, this, &TfrmConfiNFE::btnListarImpressorasClick);
    // The number is the command that navega switches on: 0 first, 1 prior, 2 next, 3 last.
    connect(btnPrimeiro, &QPushButton::clicked, this, [this] { navega(0); });
    connect(btnAnterior, &QPushButton::clicked, this, [this] { navega(1); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { navega(2); });
    connect(btnUltimo, &QPushButton::clicked, this, [this] { navega(3); });
}

TfrmConfiNFE::~TfrmConfiNFE()
{
    if (frmConfiNFE == this) frmConfiNFE = nullptr;
}

// The lines appear in the order of the calls. The column name given to each one is also the key
// with which the handlers find the control again through m_painel.control, so renaming a column
// here must be followed there. The upper-case option goes to the free texts and is left out of the
// numeric codes.
void TfrmConfiNFE::montaIdentificacao(QWidget* esquerda, QWidget* direita)
{
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    m_painel.edit(esquerda, QStringLiteral("Emitente"), QStringLiteral("NOM_EMI"), 50, maiusculas);
    m_painel.edit(esquerda, QStringLiteral("Fantasia"), QStringLiteral("FAN_EMI"), 50, maiusculas);
    m_painel.edit(esquerda, QString::fromUtf8("Endereço"), QStringLiteral("END_EMI"), 50, maiusculas);
    m_painel.edit(esquerda, QString::fromUtf8("Nrº"), QStringLiteral("NRO_END_EMI"), 10, maiusculas);
    m_painel.edit(esquerda, QStringLiteral("Complemento"), QStringLiteral("COMPL_EMI"), 50, maiusculas);
    m_painel.edit(esquerda, QStringLiteral("Bairro"), QStringLiteral("BAI_EMI"), 50, maiusculas);
    m_painel.edit(esquerda, QString::fromUtf8("Código da cidade"), QStringLiteral("COD_MUN_EMI"), 10);
    QLineEdit* cidade = m_painel.edit(esquerda, QStringLiteral("Cidade"), QStringLiteral("MUN_EMI"), 40, maiusculas);
    btnCidade = botao(esquerda, "btnCidade", QString());
    btnCidade->setFixedWidth(22);
    m_painel.beside(cidade, btnCidade);
    m_painel.edit(esquerda, QString::fromUtf8("Código do estado"), QStringLiteral("COD_UF_EMI"), 10);
    QLineEdit* estado = m_painel.edit(esquerda, QStringLiteral("Estado"), QStringLiteral("UF_EMI"), 10);
    // Not typed by hand: btnEstadoClick fills the abbreviation from the chosen state, along with
    // its code.
    estado->setReadOnly(true);
    btnEstado = botao(esquerda, "btnEstado", QString());
    btnEstado->setFixedWidth(22);
    m_painel.beside(estado, btnEstado);

    m_painel.edit(direita, QStringLiteral("CEP"), QStringLiteral("CEP_EMI"), 12, maiusculas);
    m_painel.edit(direita, QString::fromUtf8("Código do país"), QStringLiteral("COD_PAIS_EMI"), 10);
    m_painel.edit(direita, QString::fromUtf8("País"), QStringLiteral("PAIS_EMI"), 30, maiusculas);
    m_painel.edit(direita, QStringLiteral("Telefone"), QStringLiteral("FONE_EMI"), 20, maiusculas);
    auto* tipo = grupo(direita, "rdTIPO_EMI", QString(),
                       {{QString::fromUtf8("Jurídico"), QStringLiteral("J")}, {QString::fromUtf8("Físico"), QStringLiteral("F")}}, 2);
    tipo->setFixedSize(220, 26);
    // The builder did not create this control, so it is bound by hand and then handed to line()
    // under its column name.
    m_vinculos.vincula(tipo, QStringLiteral("TIPO_EMI"));
    m_painel.line(direita, QStringLiteral("Tipo cliente"), tipo, QStringLiteral("TIPO_EMI"));
    m_painel.edit(direita, QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_EMI"), 20, maiusculas);
    m_painel.edit(direita, QString::fromUtf8("Inscrição"), QStringLiteral("IE_EMI"), 20, maiusculas);
    m_painel.edit(direita, QString::fromUtf8("Inscrição municipal"), QStringLiteral("IM_EMI"), 20, maiusculas);
    m_painel.edit(direita, QStringLiteral("CNAE"), QStringLiteral("CNAE_EMI"), 10, maiusculas);
    m_painel.edit(direita, QStringLiteral("RNTRC - CTE"), QStringLiteral("NRO_RNTRC"), 12);
}

// The panel builders here are local and end with the method, but they all work over m_vinculos,
// which lives as long as the window. One carrega or grava therefore covers the three pages
// together with the identification. The pages are created without a parent because addTab takes
// them over.
void TfrmConfiNFE::montaPaginas()
{
    auto* impressoras = new QWidget;
    impressoras->setObjectName(QStringLiteral("tabImpressoras"));
    // NRO_COPIAS1 holds a printing mode as well as its name suggests otherwise: 0 uses the fixed
    // printers, 100 asks for the number of copies and 101 lets the user pick from the list.
    auto* tipoImp = grupo(impressoras, "rdNRO_COPIAS1", QString::fromUtf8("Tipo de impressão"),
                          {{QString::fromUtf8("Configuração fixa das impressoras"), QStringLiteral("0")},
                           {QString::fromUtf8("Solicitar número de cópias"), QStringLiteral("100")},
                           {QStringLiteral("Escolher impressora da lista"), QStringLiteral("101")}},
                          1);
    tipoImp->setGeometry(8, 4, 300, 96);
    m_vinculos.vincula(tipoImp, QStringLiteral("NRO_COPIAS1"));
    btnListarImpressoras = botao(impressoras, "btnListarImpressoras", QStringLiteral("listar todas as impressora do windows"));
    btnListarImpressoras->setGeometry(8, 108, 300, 26);
    auto* lblLista = new QLabel(QStringLiteral("Lista de impressoras"), impressoras);
    lblLista->setGeometry(320, 4, 300, 18);
    auto* memo = new QPlainTextEdit(impressoras);
    memo->setObjectName(QStringLiteral("memLIST_PRINT"));
    memo->setGeometry(320, 24, 420, 150);
    m_vinculos.vincula(memo, QStringLiteral("LIST_PRINT"));
    auto* fixas = new QWidget(impressoras);
    fixas->setGeometry(750, 0, 480, 180);
    auto* lblFixas = new QLabel(QStringLiteral("FIXAS:"), fixas);
    lblFixas->setGeometry(8, 4, 200, 18);
    vk::ui::RecordPanelBuilder::Layout posicao;
    // Starts the lines below the "FIXAS:" caption, which ends at 4 + 18 = 22.
    posicao.top = 26;
    posicao.controlLeft = 170;
    vk::ui::RecordPanelBuilder fixasPainel(m_vinculos, posicao);
    fixasPainel.edit(fixas, QString::fromUtf8("Impressora 1 ( 2 cópias )"), QStringLiteral("PATH_PRINT_1"), 36);
    fixasPainel.edit(fixas, QString::fromUtf8("Impressora 2 ( 1 cópia )"), QStringLiteral("PATH_PRINT_2"), 36);
    fixasPainel.edit(fixas, QString::fromUtf8("Impressora 3 ( 1 cópia )"), QStringLiteral("PATH_PRINT_3"), 36);
    pgcPaginas->addTab(impressoras, QStringLiteral("Impressoras"));

    auto* outras = new QWidget;
    outras->setObjectName(QStringLiteral("tabOutras"));
    vk::ui::RecordPanelBuilder outrasPainel(m_vinculos);
    vk::ui::DataBinding::Opcoes texto;
    // The items of the three combos below are added as text without user data, so the binding is
    // told not to go by the combo's data.
    texto.dadoDoCombo = false;
    QComboBox* emissor = outrasPainel.combo(outras, QStringLiteral("Versão:"), QStringLiteral("TIPO_EMISSOR"), texto);
    emissor->addItems({QStringLiteral("ALFASIG"), QStringLiteral("VKQ"), QStringLiteral("ACBR")});
    QComboBox* versao = outrasPainel.combo(outras, QString::fromUtf8("Versão do leiaute"), QStringLiteral("VERSAO_APL_NFE"), texto);
    versao->addItems({QStringLiteral("nfe2G"), QStringLiteral("nfe3G")});
    QComboBox* fuso = outrasPainel.combo(outras, QString::fromUtf8("Fuso horário:"), QStringLiteral("FUSO_HORARIO"), texto);
    // Gives seven items, from "-3" to "3"; zero and the positive ones carry no plus sign, and that
    // plain text is what the field works with.
    for (int h = -3; h <= 3; ++h) fuso->addItem(QString::number(h));
    auto* homologacao = new QCheckBox(QString::fromUtf8("Ambiente em homologação"), outras);
    homologacao->setObjectName(QStringLiteral("chkNRO_COPIAS2"));
    vk::ui::DataBinding::Opcoes ambiente;
    // NRO_COPIAS2 serves as the flag of the test environment: a ticked box stores 100 and a
    // cleared one stores 0. Code that reads the column must compare with these values and not take
    // it for a count of copies.
    ambiente.marcado = QStringLiteral("100");
    ambiente.desmarcado = QStringLiteral("0");
    m_vinculos.vincula(homologacao, QStringLiteral("NRO_COPIAS2"), ambiente);
    homologacao->setFixedWidth(260);
    outrasPainel.line(outras, QString(), homologacao, QStringLiteral("NRO_COPIAS2"));
    // The e-mail's caption is longer than a line's caption: it stands above its edit.
    auto* lblEmail = new QLabel(QStringLiteral("Envio de email adicional para... ( CTB / Gerente / Financeiro / etc... )"), outras);
    lblEmail->setObjectName(QStringLiteral("lblEMAIL_CTB"));
    lblEmail->setGeometry(8, 112, 640, 20);
    auto* email = new QLineEdit(outras);
    email->setObjectName(QStringLiteral("edtEMAIL_CTB"));
    email->setGeometry(8, 134, 634, 22);
    m_vinculos.vincula(email, QStringLiteral("EMAIL_CTB"));
    auto* danfe = grupo(outras, "rdTIPO_IMP_DANF", QString::fromUtf8("Tipo de impressão do DANFE"),
                        {{QStringLiteral("1 = Retrato"), QStringLiteral("1")}, {QStringLiteral("2 = Paisagem"), QStringLiteral("2")}}, 2);
    danfe->setGeometry(720, 4, 300, 48);
    m_vinculos.vincula(danfe, QStringLiteral("TIPO_IMP_DANF"));
    auto* regime = grupo(outras, "rdCOD_REG_TRIB", QString::fromUtf8("Modo de operação"),
                         {{QStringLiteral("1 = Simples nacional"), QStringLiteral("1")}, {QStringLiteral("3 = Regime normal"), QStringLiteral("3")}}, 2);
    regime->setGeometry(720, 56, 360, 48);
    m_vinculos.vincula(regime, QStringLiteral("COD_REG_TRIB"));
    auto* contingencia = grupo(outras, "rdCONTINGENCIA", QString::fromUtf8("Modo de operação - NFE"),
                               {{QStringLiteral("1 = Modo normal"), QStringLiteral("1")},
                                {QString::fromUtf8("2 = Modo em contigência"), QStringLiteral("2")}}, 2);
    contingencia->setGeometry(720, 108, 360, 48);
    contingencia->setEnabled(false); // set only by the contingency command
    m_vinculos.vincula(contingencia, QStringLiteral("CONTINGENCIA"));
    pgcPaginas->addTab(outras, QString::fromUtf8("Outras Configurações"));

    auto* enderecos = new QWidget;
    enderecos->setObjectName(QStringLiteral("tabEnderecos"));
    vk::ui::RecordPanelBuilder::Layout largo;
    // The captions of this page are long, so the edits start further right than on the other
    // pages.
    largo.controlLeft = 330;
    vk::ui::RecordPanelBuilder endPainel(m_vinculos, largo);
    endPainel.edit(enderecos, QString::fromUtf8("Endereço de comunicação - NFE"), QStringLiteral("PATH_COMUNICACAO"), 52);
    endPainel.edit(enderecos, QString::fromUtf8("Endereço de comunicação - CTE"), QStringLiteral("PATH_COMUNICACAO_CTE"), 52);
    endPainel.edit(enderecos, QString::fromUtf8("Endereço de comunicação - NFSe"), QStringLiteral("PATH_COMUNICACAO_NFS_E"), 52);
    endPainel.edit(enderecos, QString::fromUtf8("Endereço de comunicação - NFCe"), QStringLiteral("PATH_COMUNICACAO_NFC_E"), 52);
    endPainel.edit(enderecos, QString::fromUtf8("Endereço do banco de dados do emissor VKQ"), QStringLiteral("PATH_BD_EMISSOR_NFE"), 52);
    endPainel.edit(enderecos, QStringLiteral("Endereco do emissor NFE para visualizar PDF"), QStringLiteral("PATH_BD_PDF_NFE"), 52);
    pgcPaginas->addTab(enderecos, QString::fromUtf8("Endereços de comunicação"));
}

// Resolves the lists on first use and keeps the answer: the tables given to the constructor, else
// the program's global ones, else a private copy. Waiting until a search is made lets a global set
// after this window was built still be found. m_ibge never owns anything; only the private copy
// belongs to the window, through m_ibgeProprio, so tables from outside must outlive it.
TabelasIbge& TfrmConfiNFE::ibge()
{
    if (!m_ibge) {
        if (tabelasIbge) {
            m_ibge = tabelasIbge;
        } else {
            m_ibgeProprio = std::make_unique<TabelasIbge>();
            m_ibge = m_ibgeProprio.get();
        }
    }
    return *m_ibge;
}

// Insert counts as editing as well as Edit, so a row just appended by btnIncluirClick is protected
// and cancelled in the same way as a changed one.
bool TfrmConfiNFE::editando() const
{
    const auto s = m_nfe.tblConfigNFE().State();
    return s == vk::db::DataSetState::Edit || s == vk::db::DataSetState::Insert;
}

// Runs one whole session. carregaLinha comes before CreatListPrint because the printer list is
// built from the memo that it fills. A pending edit is dropped before the table is closed. If the
// table did not open, the window is not shown, but the close and the disconnection still run.
void TfrmConfiNFE::mostra()
{
    m_nfe.dtmNFEOpen({QStringLiteral("CONFIGNFE")});
    for (const QString& aviso : m_nfe.avisosAbertura()) MensagemAtencao(aviso);
    if (m_nfe.tblConfigNFE().Active()) {
        carregaLinha();
        CreatListPrint();
        vk::ui::execModal(*this);
        if (editando()) m_nfe.tblConfigNFE().Cancel();
    }
    m_nfe.dtmNFEClose({QStringLiteral("CONFIGNFE")});
    m_nfe.dtmConectBanco(false);
}

void TfrmConfiNFE::carregaLinha()
{
    if (m_nfe.tblConfigNFE().Active()) m_vinculos.carrega();
}

// Does nothing while a row is being edited, so typed values are not lost or posted by a move; the
// user has to save or cancel first. Any command other than 0, 1 or 2 goes to the last row.
void TfrmConfiNFE::navega(int comando)
{
    vk::db::Table& t = m_nfe.tblConfigNFE();
    if (!t.Active() || editando()) return;
    switch (comando) {
    case 0: t.First(); break;
    case 1: t.Prior(); break;
    case 2: t.Next(); break;
    default: t.Last(); break;
    }
    carregaLinha();
}

// An edit in progress is discarded without asking. novaConfiguracao must come after Append, as it
// prepares the new row, and carregaLinha after both, so the controls show the result. Nothing is
// stored until the user saves.
void TfrmConfiNFE::btnIncluirClick()
{
    vk::db::Table& t = m_nfe.tblConfigNFE();
    if (editando()) t.Cancel();
    t.Append();
    vk::nfe::novaConfiguracao(t);
    carregaLinha();
    if (QWidget* c = m_painel.control(QStringLiteral("NOM_EMI"))) c->setFocus();
}

void TfrmConfiNFE::btnEliminarClick()
{
    vk::db::Table& t = m_nfe.tblConfigNFE();
    // Cancelling first also settles a row that was only being inserted: it disappears, and if it
    // was the only one the table is now empty and there is nothing to eliminate. The confirmation
    // then names the stored row.
    if (editando()) t.Cancel();
    if (t.IsEmpty()) return;
    if (!ConfirmaSimNao(QStringLiteral("Eliminar a configuração do emitente ") + t.FieldByName(QStringLiteral("NOM_EMI")).AsString() + QStringLiteral(" ?")))
        return;
    {
        Operacao op(Contexto::daNfe(m_nfe));
        op.nfe();
        t.Delete();
        if (const vk::Gravacao g = op.commit(); !g) vk::ui::ShowMessage(g.motivo());
    }
    carregaLinha();
    btnIncluir->setFocus();
}

// Goes through three gates before storing. Fields the binding rejects stop it before the row is
// touched; then grava copies the controls and preparaGravacao may refuse the row, which stays in
// edit; last come the post and the commit. ErroAoSalvar is set by the first two refusals only,
// while a failed post or commit is reported by its message.
void TfrmConfiNFE::btnSalvarClick()
{
    vk::db::Table& t = m_nfe.tblConfigNFE();
    ErroAoSalvar = false;
    const QStringList rejeitados = m_vinculos.rejeitados();
    if (!rejeitados.isEmpty()) {
        ErroAoSalvar = true;
        MensagemAtencao(QStringLiteral("Campos rejeitados:\r\n") + rejeitados.join(QStringLiteral("\r\n")));
        return;
    }
    // With no edit open, the current row is put in edit so that grava has a row to write to. An
    // empty table has none, and the method ends silently.
    if (!editando()) {
        if (t.IsEmpty()) return;
        t.Edit();
    }
    m_vinculos.grava();
    const QStringList recusas = vk::nfe::preparaGravacao(t);
    if (!recusas.isEmpty()) {
        // The row stays in edit with what was typed.
        ErroAoSalvar = true;
        MensagemAtencao(recusas.join(QStringLiteral("\r\n")));
        // Only the first refusal decides the focus: one that starts with "Nome" goes to the name,
        // any other to the state code. The texts of preparaGravacao and this prefix must therefore
        // change together.
        const QString campo = recusas.first().startsWith(QLatin1String("Nome")) ? QStringLiteral("NOM_EMI") : QStringLiteral("COD_UF_EMI");
        if (QWidget* c = m_painel.control(campo)) c->setFocus();
        CreatListPrint();
        return;
    }
    // Declared outside the block because the result is read after the operation has ended.
    vk::Gravacao g;
    {
        // One operation: a refused post or commit keeps nothing and puts the row back as stored.
        Operacao op(Contexto::daNfe(m_nfe));
        op.nfe();
        try {
            t.Post();
            g = op.commit();
        } catch (const std::exception&) {
            op.desfaz();
            // A post that throws can leave the table in edit or insert. Without the cancel, the
            // reload below would show the refused values as the current row.
            if (t.Active() && t.State() != vk::db::DataSetState::Browse) t.Cancel();
            g = vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
        }
    }
    if (!g) {
        vk::ui::ShowMessage(g.motivo());
    } else {
        m_nfe.dtmNFERefresh();
        btnIncluir->setFocus();
    }
    // Runs on success and on failure alike, so the window ends up showing what the table holds.
    // The printer list follows because it reads the reloaded memo.
    carregaLinha();
    CreatListPrint();
}

void TfrmConfiNFE::btnCancelarClick()
{
    if (editando()) m_nfe.tblConfigNFE().Cancel();
    carregaLinha();
    btnIncluir->setFocus();
}

// The first click filters the cities and shows them; the second copies the current line into the
// settings row. The filter stays on between the two clicks, so the list holds only the chosen
// state, and it is removed once the copy is done.
void TfrmConfiNFE::btnCidadeClick()
{
    TabelasIbge& t = ibge();
    if (const Veredicto v = t.CreateFileEstadoCidade(); !v.livre()) vk::ui::ShowMessage(v.texto);
    if (!t.tblCidades.Active()) return;
    vk::db::Table& config = m_nfe.tblConfigNFE();
    if (grdCidades->isHidden()) {
        grdCidades->setDataSet(&t.tblCidades);
        grdCidades->setGridColumns({{QStringLiteral("Cidade"), QStringLiteral("Cidade"), 280, true, QColor()},
                                    {QStringLiteral("IBGE"), QStringLiteral("cod_ibge"), 80, true, QColor()},
                                    {QStringLiteral("UF"), QStringLiteral("Estado"), 60, true, QColor()}});
        // State and city are read from the controls and not from the row, so values typed but not
        // yet saved already guide the search.
        const QString uf = m_vinculos.texto(m_painel.control(QStringLiteral("COD_UF_EMI")));
        // The fixed 0 keeps the expression complete when no state is typed: 35 gives "Estado=035",
        // which is still 35 as a number, and an empty field gives "Estado=0".
        t.tblCidades.setFilter(QStringLiteral("Estado=0") + SoNumeros(uf));
        t.tblCidades.setFiltered(true);
        const QString nome = m_vinculos.texto(m_painel.control(QStringLiteral("MUN_EMI")));
        if (!t.tblCidades.Locate(QStringLiteral("Cidade"), {nome})) t.tblCidades.First();
    }
    if (alternaLista(btnCidade, grdCidades, QStringLiteral("Confirmar cidade"))) return;
    if (!editando() && !config.IsEmpty()) config.Edit();
    if (editando()) {
        // The controls go to the row before the city does. In the other order their old text would
        // overwrite the choice, and without this step carregaLinha would wipe whatever else had
        // been typed.
        m_vinculos.grava();
        // Confirming over an empty list clears the city: code 0 and an empty name.
        const bool vazia = t.tblCidades.IsEmpty();
        config.FieldByName(QStringLiteral("COD_MUN_EMI")).setValue(vazia ? 0 : t.tblCidades.FieldByName(QStringLiteral("cod_ibge")).AsInteger());
        config.FieldByName(QStringLiteral("MUN_EMI")).setValue(vazia ? QString() : t.tblCidades.FieldByName(QStringLiteral("Cidade")).AsString());
        carregaLinha();
    }
    t.tblCidades.setFiltered(false);
    t.tblCidades.setFilter(QString());
}

// Works in two clicks like the city search, but lists every state in code order, without a filter
// or an initial search. Confirming sets the code and the abbreviation together and leaves the city
// fields as they are.
void TfrmConfiNFE::btnEstadoClick()
{
    TabelasIbge& t = ibge();
    if (const Veredicto v = t.CreateFileEstadoCidade(); !v.livre()) vk::ui::ShowMessage(v.texto);
    if (!t.tblEstados.Active()) return;
    vk::db::Table& config = m_nfe.tblConfigNFE();
    if (grdEstados->isHidden()) {
        t.tblEstados.setIndexFieldNames(QStringLiteral("Estado"));
        grdEstados->setDataSet(&t.tblEstados);
        grdEstados->setGridColumns({{QString::fromUtf8("Código"), QStringLiteral("Estado"), 60, true, QColor()},
                                    {QStringLiteral("Nome"), QStringLiteral("Nome"), 160, true, QColor()},
                                    {QStringLiteral("UF"), QStringLiteral("UF"), 40, true, QColor()}});
    }
    if (alternaLista(btnEstado, grdEstados, QStringLiteral("Confirmar estado"))) return;
    if (!editando() && !config.IsEmpty()) config.Edit();
    // Unlike the city search, an empty list changes nothing in the row.
    if (editando() && !t.tblEstados.IsEmpty()) {
        m_vinculos.grava();
        config.FieldByName(QStringLiteral("COD_UF_EMI")).setValue(t.tblEstados.FieldByName(QStringLiteral("Estado")).AsInteger());
        config.FieldByName(QStringLiteral("UF_EMI")).setValue(t.tblEstados.FieldByName(QStringLiteral("UF")).AsString());
        carregaLinha();
    }
}

void TfrmConfiNFE::btnListarImpressorasClick()
{
    // The memo has no member of its own, so it is found by the object name given in montaPaginas;
    // both places must keep the same name.
    auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("memLIST_PRINT"));
    if (!memo) return;
    vk::db::Table& t = m_nfe.tblConfigNFE();
    // The edit is opened before the text changes, so the added line belongs to a pending edit that
    // saving stores and cancelling drops.
    if (!editando() && !t.IsEmpty()) t.Edit();
    memo->appendPlainText(QLatin1String(vk::nfe::kTodasImpressoras));
}

// Uses the text on screen, so printers typed but not yet saved are included; without a memo the
// list is built from an empty text. The namespace is needed in the call because the plain name
// would find this same method.
void TfrmConfiNFE::CreatListPrint()
{
    auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("memLIST_PRINT"));
    vk::nfe::CreatListPrint(m_nfe, memo ? memo->toPlainText() : QString());
}

// Runs the chain with its messages, progress and label sent to this window. The callbacks hold
// this, which is fine because the chain object ends with the method. The summary is both kept in
// AtualizacoesExecutadas and returned; with errors A and B it ends in "Erros: A" and B on the next
// line.
QString TfrmConfiNFE::Executa_as_Atiualizacao()
{
    vk::nfe::EstruturaNfe cadeia(m_nfe, vk::os::programFolder());
    cadeia.aviso = [](const QString& texto) { MensagemAtencao(texto); };
    cadeia.progresso = [this](int maximo, int posicao) {
        // The maximum goes first because QProgressBar ignores a value outside its range: after a
        // step of 10, position 50 of 100 would be lost.
        pgbAtualizacao->setMaximum(maximo);
        pgbAtualizacao->setValue(posicao);
    };
    cadeia.rotulo = [this](const QString& texto) {
        lblImportacao->setText(texto);
        lblImportacao->setVisible(!texto.isEmpty());
    };
    AtualizacoesExecutadas = cadeia.Executa_as_Atiualizacao();
    if (!cadeia.erros.isEmpty()) AtualizacoesExecutadas += QStringLiteral("\r\nErros: ") + cadeia.erros.join(QStringLiteral("\r\n"));
    return AtualizacoesExecutadas;
}

void TfrmConfiNFE::AlteraoesaseremExecutadas1Click()
{
    // The chain ends the module's transaction: a settings row being typed is saved or cancelled first.
    if (editando()) {
        vk::ui::ShowMessage(QString::fromUtf8("Salve ou cancele a alteração da configuração antes de executar as alterações do banco de dados."));
        return;
    }
    try {
        Executa_as_Atiualizacao();
    } catch (const std::exception& e) {
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        // Leaves before the summary is shown, since AtualizacoesExecutadas was not assigned by
        // this run and may still hold the text of an earlier one.
        return;
    }
    vk::ui::ShowMessage(QString::fromUtf8("Atualizações NFE = \r\n") + AtualizacoesExecutadas);
    m_nfe.dtmNFERefresh();
    carregaLinha();
}

void TfrmConfiNFE::ReimportarNcmEstadosClick()
{
    if (!ConfirmaSimNao(QStringLiteral("Reimportar a tabela de NCM Impostos por estados?"))) return;
    vk::nfe::EstruturaNfe cadeia(m_nfe, vk::os::programFolder());
    cadeia.aviso = [](const QString& texto) { MensagemAtencao(texto); };
    try {
        cadeia.createNcmImposto_Estadual_txt();
    } catch (const std::exception& e) {
        // An import stopped by an exception is rolled back before the message appears, so the
        // transaction does not stay open while the user reads it. Errors that the import only
        // collects do not come through here; they are shown at the end.
        m_nfe.dtmNFERollback();
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    if (!cadeia.erros.isEmpty()) vk::ui::ShowMessage(cadeia.erros.join(QStringLiteral("\r\n")));
}
