// The product register's save and delete, the linked data kept beside the product, the tool
// bar, the photo and documents folder, and the log tab.
#include "frmMercadorias_V2.h"
#include "registers/labels/rules/FilaEtiquetas.h"
#include "registers/labels/mrgEtiquetas.h"

#include "registers/products/rules/GradeProduto.h"
#include "frmMercadorias_Cadastros_Ajustes.h"
#include "registers/products/rules/ProdutoGravacao.h"
#include "core/DialogosArquivo.h"
#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/SqlDireto.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/os/Drives.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/ModalDoor.h"
#include "core/frmRdp.h"
#include "frmMercadorias_Produto_Composto.h"
#include "registers/fiscal/frmMercadorias_RegrasCst.h"
#include "data/dtmNFE.h"

#include <QComboBox>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <QEvent>
#include <QDesktopServices>
#include <QProcess>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

// ---- Tool bar and events ----

void TFrmMercadorias_V2::montaBotoesExtras()
{
    Tger_uteis& u = *dialogos();
    auto botao = [this](const char* nome) {
        auto* b = new QToolButton(tolBar);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnGradeLista = botao("btnGradeLista");
    btnProdutoComposto = botao("btnProdutoComposto");
    btnScantech = botao("btnScantech");
    btnLotesLista = botao("btnLotesLista");
    btnCustos = botao("btnCustos");
    btnImprimeEtiqueta = botao("btnImprimeEtiqueta");
    if (m_cfg.grade)
        u.configuraBotoesSpeed(QStringLiteral("Lista"), QStringLiteral("grade de produtos"), btnGradeLista, 7, tolBar, 1);
    btnGradeLista->setVisible(m_cfg.grade);
    u.configuraBotoesSpeed(QStringLiteral("Lista"), QStringLiteral("ficha de produto composto"), btnProdutoComposto,
                           m_cfg.grade ? 8 : 7, tolBar, 1);
    btnProdutoComposto->setVisible(m_cfg.fichaProduto);
    u.configuraBotoesSpeed(QStringLiteral("CONSULTAR"), QStringLiteral("lista de promoções - clube scantech"), btnScantech, 8, tolBar, 1);
    btnScantech->setVisible(m_cfg.scantech);
    u.configuraBotoesSpeed(QStringLiteral("CONSULTAR"), QStringLiteral("lotes de produtos"), btnLotesLista, 9, tolBar, 1);
    btnLotesLista->setVisible(m_cfg.lotes);
    u.configuraBotoesSpeed(QStringLiteral("CONSULTAR"), QStringLiteral("custos do produto"), btnCustos, 10, tolBar, 2);
    u.configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("codigo de barras"), btnImprimeEtiqueta, 19, tolBar, 3);
    cmbModeloEtiqueta = new QComboBox(tolBar);
    cmbModeloEtiqueta->setObjectName(QStringLiteral("cmbModeloEtiqueta"));
    cmbModeloEtiqueta->addItems({QStringLiteral("x 1 Etiqueta"), QStringLiteral("x Estoque")});
    const bool programaExterno = parametros().contexto.atual(&Contexto::config) && parametros().contexto.atual(&Contexto::config)->BuscaSimNao(QStringLiteral("chkPathExeEtiqueta"));
    if (!programaExterno)
        cmbModeloEtiqueta->addItems({QStringLiteral("Gondola 1"), QStringLiteral("Gondola 2"), QStringLiteral("Gondola 3"),
                                     QStringLiteral("Gondola 4")});
    cmbModeloEtiqueta->setGeometry(btnImprimeEtiqueta->x() + btnImprimeEtiqueta->width() + 4, btnImprimeEtiqueta->y(), 120, 24);
    const QString gondola = parametros().contexto.atual(&Contexto::config) ? parametros().contexto.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("chkPrintConfig_etq_a")).trimmed().toUpper()
                                        : QString();
    const int indice = gondola.startsWith(QLatin1String("GONDOLA")) ? cmbModeloEtiqueta->findText(QStringLiteral("Gondola ") + gondola.mid(7))
                                                                    : (parametros().contexto.atual(&Contexto::config) ? int(parametros().contexto.atual(&Contexto::config)->BuscaNumero(QStringLiteral("Mod_Etiq_item_index"))) : 0);
    cmbModeloEtiqueta->setCurrentIndex(indice >= 0 && indice < cmbModeloEtiqueta->count() ? indice : 0);
    // The two quick searches that open a product straight for editing.
    edtPesquisaBarras = new QLineEdit(tolBar);
    edtPesquisaBarras->setObjectName(QStringLiteral("edtPesquisaBarras"));
    edtPesquisaBarras->setPlaceholderText(QString::fromUtf8("Código de barras"));
    edtPesquisaBarras->setGeometry(640, 34, 160, 24);
    edtPesquisaReduzido = new QLineEdit(tolBar);
    edtPesquisaReduzido->setObjectName(QStringLiteral("edtPesquisaReduzido"));
    edtPesquisaReduzido->setPlaceholderText(QString::fromUtf8("Código"));
    edtPesquisaReduzido->setGeometry(806, 34, 90, 24);
    connect(edtPesquisaBarras, &QLineEdit::returnPressed, this, [this] { edtPesquisaBarrasExit(); });
    connect(edtPesquisaReduzido, &QLineEdit::returnPressed, this, [this] { edtPesquisaReduzidoExit(); });
    connect(btnGradeLista, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("gradelist")); });
    connect(btnProdutoComposto, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("produtocomposto")); });
    connect(btnScantech, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnScantechClick);
    connect(btnLotesLista, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("loteslist")); });
    connect(btnCustos, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnCustosClick);
    connect(btnImprimeEtiqueta, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnImprimeEtiquetaClick);
    ligaEventosEdicao();
}

QList<QAbstractButton*> TFrmMercadorias_V2::botoesExtras() const
{
    return {btnGradeLista, btnProdutoComposto};
}

QStringList TFrmMercadorias_V2::tiposExtras() const
{
    return {QStringLiteral("Lista"), QStringLiteral("Lista")};
}

void TFrmMercadorias_V2::ligaEventos()
{
    aoSair(QStringLiteral("COD_BAR"), [this] { edtCodBarExit(); });
    aoSair(QStringLiteral("NOM_MER"), [this] { edtNomMerExit(); });
    aoSair(QStringLiteral("REF_MER"), [this] { edtRefMerExit(); });
    if (auto* c = qobject_cast<QComboBox*>(campo(QStringLiteral("COD_FOR"))))
        connect(c, &QComboBox::activated, this, [this] {
            vinculos().grava();
            edtCodForExit();
        });
    aoEntrar(QStringLiteral("APE_CUP"), [this] { edtApeCupEnter(); });
    connect(lstSequencias, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { lstSequenciasClick(lstSequencias->row(i)); });
    connect(btnLocalizaFornecedor, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnLocalizaFornecedorClick);
    connect(btnLocalizaDepartamento, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnLocalizaDepartamentoClick);
    connect(btnLocalizaProdutoCasado, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnLocalizaProdutoCasadoClick);
    connect(btnEliminaProdutoCasado, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnEliminaProdutoCasadoClick);
    connect(btnEliminaCfop, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnEliminaCfopClick);
    connect(btnLocalizaFoto, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnLocalizaFotoClick);
    connect(btnEliminaFoto, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnEliminaFotoClick);
    connect(btnDocumentos, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnDocumentosClick);
    connect(btnConsultaCompras, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("consulta_compras")); });
    connect(btnSimilares, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("similar")); });
    connect(btnSerial, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("serial")); });
    connect(btnCbenef, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("cbenef")); });
    connect(btnRegraCstRevenda, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("regracst_revenda")); });
    connect(btnComissaoValores, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("valores_de_comissao")); });
    connect(btnEstoqueEmpresa, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("estoque")); });
    connect(btnGradeForm, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("gradeform")); });
    connect(btnLotesForm, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("lotesform")); });
    connect(btnImprimeLog, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnImprimeLogClick);
    connect(pgcMercadorias, &QTabWidget::currentChanged, this, [this] {
        if (pgcMercadorias->currentWidget() == tabLog)
            CarregaLogs();
        else
            AtualizaExibicao();
    });
}

void TFrmMercadorias_V2::depoisDeAtivar()
{
    FrmMercadorias_V2 = this;
    ajusta_campos_de_visualizacao();
    Tger_uteis& u = *dialogos();
    u.ConfigColunasGrid(gridLogEstoque, QStringLiteral("Load"), parametros().chaveForm, true);
    u.ConfigColunasGrid(gridLogPrecos, QStringLiteral("Load"), parametros().chaveForm, true);
    if (biblioteca() && !biblioteca()->verEstoqueNoLog())
        u.Ajusta_colunas_do_grid(gridLogEstoque, QStringLiteral("qtd_est_pro"), QString(), QStringLiteral("Eliminar"));
    u.Ajusta_colunas_do_grid(grid, QStringLiteral("Vlr_ven"), m_cfg.venda1, QStringLiteral("Ajustar"));
    u.Ajusta_colunas_do_grid(grid, QStringLiteral("Vlr_ven_2"), m_cfg.venda2, QStringLiteral("Ajustar"));
    u.Ajusta_colunas_do_grid(grid, QStringLiteral("Vlr_ven_3"), m_cfg.venda3, QStringLiteral("Ajustar"));
    u.Add_matriz_Acesso_rapido(parametros().chaveForm, QStringLiteral("Add"),
                               {[this] { return browse()->Active() && !browse()->IsEmpty()
                                                    ? grid->dataSetModel().value(grid->dataSetModel().currentRow(), QStringLiteral("COD_FOR")).toString()
                                                    : QStringLiteral("0"); }},
                               {QStringLiteral("acs_fornecedor")});
    // Another screen may have left a product to open on.
    if (parametros().contexto.atual(&Contexto::config)) {
        const int direto = parametros().contexto.atual(&Contexto::config)->Busca_Acesso_direto(QStringLiteral("acs_produtos"), QStringLiteral("0"), QStringLiteral("Buscar_Zerar"));
        if (direto > 0)
            u.Faz_pesquisa_direta(browse(), listFiltro, direto, QStringLiteral("cod_red"), parametros().chaveForm);
    }
    edtPesquisaBarras->setFocus();
    if (preenchimento) {
        btnIncluirClick();
        preencheDaCompra();
    }
}

// ---- Save ----

void TFrmMercadorias_V2::validaCampos()
{
    vk::db::Table& t = *m_tabela;
    const bool inclusao = t.State() == vk::db::DataSetState::Insert;
    if (inclusao && vk::produto::inclusaoSoNaLojaMestre(parametros().contexto))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(vk::produto::kMsgSincronismoWeb));
    // The edit holds the product's lock across commits, but a rollback (a failed commit) ends
    // it: the save goes on only while this workstation holds it again, so another one's
    // changes are never overwritten silently.
    if (!inclusao && !m_aplicativo.retomaBloqueios())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgProdutoEmEdicao));
    // The coupon's nickname is the name's first 30 characters when none was typed: the box's
    // entering, which proposes it, may never have run (Salvar pressed from the name box).
    if (t.FieldByName(QStringLiteral("APE_CUP")).AsString().trimmed().isEmpty() &&
        !t.FieldByName(QStringLiteral("NOM_MER")).AsString().trimmed().isEmpty())
        defineCampo(QStringLiteral("APE_CUP"), t.FieldByName(QStringLiteral("NOM_MER")).AsString().left(30));
    vk::produto::ProdutoSalvo p;
    p.codigo = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
    p.nome = t.FieldByName(QStringLiteral("NOM_MER")).AsString();
    p.apelido = t.FieldByName(QStringLiteral("APE_CUP")).AsString();
    p.departamento = t.FieldByName(QStringLiteral("DEP_MER")).AsInteger();
    p.icmProg = t.FieldByName(QStringLiteral("ICM_PROG")).AsString();
    p.unidade = t.FieldByName(QStringLiteral("UNI_MER")).AsString();
    p.tributoIcm = t.FieldByName(QStringLiteral("COD_TRI_ICM")).AsInteger();
    p.produtoCasado = t.FieldByName(QStringLiteral("COD_PRO_CAS")).AsInteger();
    p.inclusao = inclusao;
    p.barras = t.FieldByName(QStringLiteral("COD_BAR")).AsString();
    for (const QString& m : vk::produto::rejeitadosAoSalvar(p))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), m);
    if (m_cfg.regrasNfce)
        validaTributosAoSalvar();
    // A price changed on a product being edited needs the supervisor's password; a refused
    // or unreadable password blocks the save.
    if (!inclusao && valoresAbertos) {
        const int casas = m_aplicativo.CasasDecimaisVenda;
        const vk::Decimal v1 = m_cfg.quatroCasas ? ArredondaCasas(4, valorCampo(QStringLiteral("VLR_VEN_4")))
                                            : ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN")));
        const bool mudou = v1 != venda1Aberto || ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN_2"))) != venda2Aberto ||
                           ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN_3"))) != venda3Aberto;
        if (mudou && !dialogos()->pede_senha(QString::fromUtf8("Senha de alteração de valores"), QString(), QStringLiteral("SenhaValoresVenda")))
            dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Senha para valor de venda invalida."));
    }
}

void TFrmMercadorias_V2::antesDeGravar(Operacao& op)
{
    vk::db::Table& t = *m_tabela;
    const int codigo = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
    const bool inclusao = t.State() == vk::db::DataSetState::Insert;
    // The logs and linked rows go to the main database, in the save's operation.
    TdtmAplicativo& a = op.aplicativo();
    if (m_cfg.grade && t.FieldByName(QStringLiteral("TEM_GRADE")).AsString() == QLatin1String("F"))
        vk::produto::eliminaGrade(a, codigo);
    vk::produto::Valores antes{estoqueAberto, venda1Aberto, venda2Aberto, venda3Aberto};
    if (inclusao)
        antes = {};
    const vk::produto::Valores agora{valorCampo(QStringLiteral("QTD_EST")),
                                     valorCampo(m_cfg.quatroCasas ? QStringLiteral("VLR_VEN_4") : QStringLiteral("VLR_VEN")),
                                     valorCampo(QStringLiteral("VLR_VEN_2")), valorCampo(QStringLiteral("VLR_VEN_3"))};
    if (vk::produto::gravaLogsDeSalvar(*biblioteca(), codigo, antes, agora, a.CasasDecimaisVenda, m_cfg.quatroCasas))
        t.FieldByName(QStringLiteral("DATA_CAD")).setValue(QDate::currentDate());
    custoCompostoAntesDeGravar();
    biblioteca()->GravaLog_Geral(QStringLiteral("ME3") + QString::number(codigo),
                                         t.FieldByName(QStringLiteral("QTD_EST")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("VLR_VEN")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("VLR_COM")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("VLR_CUS")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("CUSTO_OPE")).AsString(),
                                         false);
}

void TFrmMercadorias_V2::depoisDeGravar(Operacao& op)
{
    const int codigo = m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger();
    load_grava_dados_vinculados(QStringLiteral("post"), QString::number(codigo), &op);
    // The tax-benefit code of the purchase item a pre-filled product came from.
    if (!cBenefDaCompra.trimmed().isEmpty())
        add_cBenef(op, cBenefDaCompra, cstDaCompra, codigo);
    custoCompostoDepoisDeGravar(op);
}

void TFrmMercadorias_V2::depoisDeSalvar(int chave)
{
    ultimoCodigoGravado = chave;
    // Stored: the kept dialogs' rows are the saved ones until the next load.
    alterouEstoqueEmpresa = alterouGrade = alterouLotes = alterouSerial = false;
    cBenefDaCompra.clear();
    cstDaCompra.clear();
    Open_close_mercadorias(chave, QStringLiteral("close"));
    Open_close_mercadorias(chave, QStringLiteral("desativa"));
    esqueceValores();
    rodaFilaEstoque();
    if (preenchimento) {
        fechaComResultado();
        done(QDialog::Accepted);
        return;
    }
    focaPesquisa();
}

// ---- Delete ----

bool TFrmMercadorias_V2::podeEliminar(int chave)
{
    dialogos()->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& m : vk::produto::vinculosQueImpedem(m_aplicativo, chave))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), m);
    return dialogos()->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}

void TFrmMercadorias_V2::eliminaRegistro(Operacao& op, int chave)
{
    vk::produto::eliminaProduto(*biblioteca(), op.aplicativo(), chave, linhaEscolhida(), m_cfg.estoquePorEmpresa);
}

// ---- Linked data ----

namespace {

// The kept sub-register dialog of a feature, created on first need (a child of the form, so it
// lives until the form is destroyed).
void criaSeFalta(TFrmMercadorias_Cadastros_Ajustes*& dialogo, bool ligado, TfrmCadastroPadrao* pai)
{
    if (ligado && !dialogo)
        dialogo = new TFrmMercadorias_Cadastros_Ajustes(pai->parametros().contexto, pai);
}

// What the list tools read of a product straight from its row.
struct ProdutoLido {
    bool existe = false;
    double estoque = 0;
    bool controlaEstoque = false; // PRO_EST "T"
    QString barras;
    QString nome;
};

ProdutoLido leProduto(TdtmAplicativo& a, int codigo)
{
    vk::db::Query q(a.mainDb, &a.mainTx);
    q.setSql(QStringLiteral("select QTD_EST, PRO_EST, COD_BAR, NOM_MER from MERCADORIAS where COD_RED = :c"));
    q.setParam(QStringLiteral("c"), codigo);
    q.Open();
    ProdutoLido p;
    if (!q.Eof()) {
        p.existe = true;
        p.estoque = q.Fields(0).AsFloat();
        p.controlaEstoque = q.Fields(1).AsString() == QLatin1String("T");
        p.barras = q.Fields(2).AsString();
        p.nome = q.Fields(3).AsString();
    }
    q.Close();
    return p;
}

// The stock the log adds up to: entries "+" minus entries "-".
vk::Decimal estoqueApurado(TdtmAplicativo& a, int codigo)
{
    vk::db::Query q(a.mainDb, &a.mainTx);
    q.setSql(QStringLiteral("select Sum(qtd_est_log) From LOGESTOQUE where oper='+'\nand cod_mer = :c\nunion all\n"
                            "select Sum(qtd_est_log*(-1)) From LOGESTOQUE where oper='-'\nand cod_mer = :c"));
    q.setParam(QStringLiteral("c"), codigo);
    vk::Decimal apurado;
    for (q.Open(); !q.Eof(); q.Next())
        apurado += q.Fields(0).AsDecimal();
    q.Close();
    return apurado;
}

// The list tools' stock set from a dialog's total: the product row, and the log row of the
// difference.
void ajustaEstoqueDaLista(TfrmFuncoesAplicativo& funcoes, TdtmAplicativo& a, int codigo, double estoque, double total, const QString& historico,
                          const QString& temGrade = QString())
{
    QVariantMap p{{QStringLiteral("c"), codigo}, {QStringLiteral("q"), total}};
    if (temGrade.isEmpty()) {
        vk::dados::executaSql(a, QStringLiteral("update Mercadorias set Qtd_Est = :q where cod_red = :c"), p);
    } else {
        p.insert(QStringLiteral("g"), temGrade);
        vk::dados::executaSql(a, QStringLiteral("update Mercadorias set Qtd_Est = :q, TEM_GRADE = :g where cod_red = :c"), p);
    }
    const double diferenca = ArredondaCasas(3, total) - ArredondaCasas(3, estoque);
    if (ArredondaCasas(3, total) != ArredondaCasas(3, estoque))
        funcoes.GravaLogEstoque(codigo, historico, 0, vk::Decimal::fromDouble(std::abs(ArredondaCasas(3, diferenca))),
                                diferenca > 0 ? QStringLiteral("+") : QStringLiteral("-"), QDate::currentDate());
}

} // namespace

void TFrmMercadorias_V2::load_grava_dados_vinculados(const QString& acao, const QString& codigo, Operacao* op)
{
    criaSeFalta(frmEstoqueEmpresa, m_cfg.estoquePorEmpresa, this);
    criaSeFalta(frmGrade, m_cfg.grade, this);
    criaSeFalta(frmLotes, m_cfg.lotes, this);
    criaSeFalta(frmSerial, m_cfg.serial, this);
    const QString a = acao.toLower();
    if (a == QLatin1String("load")) {
        // Each kept dialog holds the product's rows from its opening to its save.
        if (m_cfg.estoquePorEmpresa) {
            frmEstoqueEmpresa->AjustaPainel(QStringLiteral("EstoqueEmpresa"));
            frmEstoqueEmpresa->LoadDados_Estoque_empresa(codigo);
            alterouEstoqueEmpresa = false;
        }
        if (m_cfg.grade) {
            frmGrade->AjustaPainel(QStringLiteral("grade_de_mercadorias"));
            frmGrade->LoadDados_Grade(codigo, false, false);
            alterouGrade = false;
        }
        if (m_cfg.lotes) {
            frmLotes->AjustaPainel(QStringLiteral("lotes"));
            frmLotes->LoadDados_Lotes(codigo, false);
            alterouLotes = false;
        }
        if (m_cfg.serial) {
            frmSerial->AjustaPainel(QStringLiteral("Serial"));
            frmSerial->LoadDados_serial(codigo);
            alterouSerial = false;
        }
    } else if (a == QLatin1String("post") && op) {
        // Only rows loaded for this product are stored under its code (a new product whose code
        // another row took meanwhile keeps the rows loaded under the code it gave up).
        const auto doProduto = [&](TFrmMercadorias_Cadastros_Ajustes* f, bool alterou) {
            const int doDialogo = f ? f->codigoProduto().toInt() : 0;
            const bool desteProduto = doDialogo == codigo.toInt() || (doDialogo > 0 && doDialogo == chaveDescartada());
            return f && alterou && desteProduto ? f : nullptr;
        };
        vk::produto::DialogosVinculados d;
        d.estoqueEmpresa = doProduto(frmEstoqueEmpresa, m_cfg.estoquePorEmpresa && alterouEstoqueEmpresa);
        d.grade = doProduto(frmGrade, m_cfg.grade && alterouGrade);
        d.lotes = doProduto(frmLotes, m_cfg.lotes && alterouLotes);
        d.serial = doProduto(frmSerial, m_cfg.serial && alterouSerial);
        // The dirty flags stay until the commit: a save that fails stores them again next time.
        vk::produto::gravaDadosVinculados(op->aplicativo(), codigo.toInt(), d);
    }
}

void TFrmMercadorias_V2::chamar_form_de_link(const QString& nome)
{
    const QString n = nome.toLower();
    const bool editando = m_tabela->Active() && (m_tabela->State() == vk::db::DataSetState::Insert || !m_tabela->IsEmpty());
    if (editando && m_tabela->State() != vk::db::DataSetState::Browse)
        vinculos().grava();
    // The product being edited (record buttons) and the list's current product (tool bar).
    const int editado = editando ? m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger() : 0;
    const QString codigo = QString::number(editado);

    if (n == QLatin1String("valores_de_comissao") && editando && m_tabela->State() == vk::db::DataSetState::Insert) {
        dialogos()->Confirma(QString::fromUtf8("Produto sendo incluso. Operação não permitida."), QStringLiteral("Mensagem"), 3);
        return;
    }
    // Panels that act on the product being edited through a dialog of their own, freed on closing.
    const auto painelProprio = [&](const QString& painel, void (TFrmMercadorias_Cadastros_Ajustes::*carrega)(const QString&),
                                   const std::function<void(TFrmMercadorias_Cadastros_Ajustes&)>& prepara = {}) {
        if (editado <= 0)
            return;
        TFrmMercadorias_Cadastros_Ajustes f(parametros().contexto, this);
        f.AjustaPainel(painel);
        (f.*carrega)(codigo);
        if (prepara)
            prepara(f);
        vk::ui::execModal(f); // the panels that store their own rows commit; the edit's lock is held
    };
    if (n == QLatin1String("consulta_compras")) {
        painelProprio(QStringLiteral("consulta_compras"), &TFrmMercadorias_Cadastros_Ajustes::loadDados_consultaCompras);
        return;
    }
    if (n == QLatin1String("similar")) {
        painelProprio(QStringLiteral("similar"), &TFrmMercadorias_Cadastros_Ajustes::LoadDados_Similar);
        return;
    }
    if (n == QLatin1String("cbenef")) {
        painelProprio(QStringLiteral("cBenef"), &TFrmMercadorias_Cadastros_Ajustes::loadDados_cBenef,
                      [](TFrmMercadorias_Cadastros_Ajustes& f) { f.btnOk->setVisible(true); });
        return;
    }
    if (n == QLatin1String("valores_de_comissao")) {
        painelProprio(QStringLiteral("valores_de_comissao"), &TFrmMercadorias_Cadastros_Ajustes::LoadDados_valor_comissa,
                      [this](TFrmMercadorias_Cadastros_Ajustes& f) {
                          const QString prefixo = QString::fromUtf8("% Comissão - ");
                          f.lblComissao1->setText(prefixo + m_cfg.venda1);
                          f.lblComissao2->setText(prefixo + m_cfg.venda2);
                          f.lblComissao3->setText(prefixo + m_cfg.venda3);
                      });
        // The percentages were typed into the product's row.
        vinculos().carrega();
        AtualizaExibicao();
        return;
    }

    if (n == QLatin1String("serial")) {
        if (!m_cfg.serial || editado <= 0)
            return;
        criaSeFalta(frmSerial, true, this);
        frmSerial->AjustaPainel(QStringLiteral("Serial"));
        if (frmSerial->codigoProduto() != codigo)
            frmSerial->LoadDados_serial(codigo);
        if (vk::ui::execModal(*frmSerial) == QDialog::Accepted)
            alterouSerial = true; // stored with the product
        return;
    }
    if (n == QLatin1String("estoque")) {
        if (!m_cfg.estoquePorEmpresa || editado <= 0)
            return;
        criaSeFalta(frmEstoqueEmpresa, true, this);
        frmEstoqueEmpresa->AjustaPainel(QStringLiteral("EstoqueEmpresa"));
        if (frmEstoqueEmpresa->codigoProduto() != codigo)
            frmEstoqueEmpresa->LoadDados_Estoque_empresa(codigo);
        frmEstoqueEmpresa->btnOk->setVisible(true);
        frmEstoqueEmpresa->senhaEstoque = m_cfg.senhaEstoque;
        if (vk::ui::execModal(*frmEstoqueEmpresa) != QDialog::Accepted) {
            frmEstoqueEmpresa->LoadDados_Estoque_empresa(codigo);
            return;
        }
        if (m_tabela->FieldByName(QStringLiteral("PRO_EST")).AsString() == QLatin1String("T")) {
            // The product's stock is the sum of the companies' stock; stored at save.
            defineCampo(QStringLiteral("QTD_EST"), frmEstoqueEmpresa->totalQuantidade);
            alterouEstoqueEmpresa = true;
        }
        return;
    }
    if (n == QLatin1String("gradeform")) {
        if (!m_cfg.grade || editado <= 0)
            return;
        criaSeFalta(frmGrade, true, this);
        frmGrade->AjustaPainel(QStringLiteral("grade_de_mercadorias"));
        frmGrade->codBarBase = m_tabela->FieldByName(QStringLiteral("COD_BAR")).AsString();
        frmGrade->LoadDados_Grade(codigo, true, false);
        if (vk::ui::execModal(*frmGrade) != QDialog::Accepted) {
            frmGrade->AjustaPainel(QStringLiteral("grade_de_mercadorias"));
            frmGrade->LoadDados_Grade(codigo, false, false);
        }
        return;
    }
    if (n == QLatin1String("lotesform")) {
        if (!m_cfg.lotes || editado <= 0)
            return;
        criaSeFalta(frmLotes, true, this);
        frmLotes->AjustaPainel(QStringLiteral("lotes"));
        frmLotes->LoadDados_Lotes(codigo, true);
        vk::ui::execModal(*frmLotes);
        return;
    }
    if (n == QLatin1String("gradelist")) {
        const int atual = chaveAtual();
        if (!m_cfg.grade || atual <= 0)
            return;
        const QString cod = QString::number(atual);
        const ProdutoLido p = leProduto(m_aplicativo, atual);
        if (!p.existe)
            return;
        criaSeFalta(frmGrade, true, this);
        frmGrade->AjustaPainel(QStringLiteral("grade_de_mercadorias"));
        frmGrade->codBarBase = p.barras;
        frmGrade->LoadDados_Grade(cod, false, false);
        frmGrade->senhaEstoque = m_cfg.senhaEstoque;
        if (vk::ui::execModal(*frmGrade) != QDialog::Accepted) {
            frmGrade->LoadDados_Grade(cod, false, false);
            return;
        }
        // Confirmed rows are stored at once, whatever the product's stock control; the
        // product's stock follows them only when it keeps stock.
        Operacao op(parametros().contexto);
        TdtmAplicativo& a = op.aplicativo();
        if (p.controlaEstoque)
            ajustaEstoqueDaLista(*biblioteca(), a, atual, p.estoque, frmGrade->totalQuantidade, QStringLiteral("Ajuste de Estoque Grade"),
                                 frmGrade->temGrade);
        else
            vk::dados::executaSql(a, QStringLiteral("update Mercadorias set TEM_GRADE = :g where cod_red = :c"),
                                  {{QStringLiteral("g"), frmGrade->temGrade}, {QStringLiteral("c"), atual}});
        vk::produto::gravaDadosVinculados(a, atual, {nullptr, frmGrade, nullptr, nullptr});
        if (Tger_uteis::gravou(op))
            alterouGrade = false;
        frmGrade->LoadDados_Grade(cod, false, false);
        dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
        return;
    }
    if (n == QLatin1String("loteslist")) {
        const int atual = chaveAtual();
        if (!m_cfg.lotes || atual <= 0)
            return;
        const QString cod = QString::number(atual);
        const ProdutoLido p = leProduto(m_aplicativo, atual);
        if (!p.existe)
            return;
        criaSeFalta(frmLotes, true, this);
        frmLotes->AjustaPainel(QStringLiteral("lotes"));
        frmLotes->LoadDados_Lotes(cod, false);
        frmLotes->senhaEstoque = m_cfg.senhaEstoque;
        if (vk::ui::execModal(*frmLotes) != QDialog::Accepted)
            return;
        const double total = frmLotes->totalQuantidade;
        // A stock change through the lots needs the supervisor's password; a refusal (or a
        // password that cannot be read) changes nothing.
        if (ArredondaCasas(3, total) != ArredondaCasas(3, p.estoque) &&
            !dialogos()->pede_senha(QString(), QString(), QStringLiteral("SenhaEstoque"))) {
            frmLotes->LoadDados_Lotes(cod, false);
            return;
        }
        Operacao op(parametros().contexto);
        TdtmAplicativo& a = op.aplicativo();
        if (p.controlaEstoque)
            ajustaEstoqueDaLista(*biblioteca(), a, atual, p.estoque, total, QStringLiteral("Ajuste de Estoque Lotes"));
        vk::produto::gravaDadosVinculados(a, atual, {nullptr, nullptr, frmLotes, nullptr});
        if (Tger_uteis::gravou(op))
            alterouLotes = false;
        frmLotes->LoadDados_Lotes(cod, false);
        dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
        return;
    }
    if (n == QLatin1String("produtocomposto")) {
        // The list's current product; OK rolls the sheet's cost up into the product.
        const int atual = chaveAtual();
        if (!m_cfg.fichaProduto || atual <= 0)
            return;
        const ProdutoLido p = leProduto(m_aplicativo, atual);
        if (!p.existe)
            return;
        TfrmMercadorias_Produto_Composto f(parametros().contexto, m_aplicativo, this);
        f.nomeComposto = p.nome;
        f.Load_dados_do_composto(atual);
        if (vk::ui::execModal(f) == QDialog::Accepted)
            custoCompostoDaFicha(atual);
        return;
    }
    if (n == QLatin1String("regracst_revenda")) {
        // The rule is kept under the product's stored ICMS tax code (its situation and rate): a
        // product being included has none yet.
        if (!m_cfg.botaoRegraCst || editado <= 0 || !biblioteca() || m_tabela->State() == vk::db::DataSetState::Insert)
            return;
        QVariant aliquota, cst;
        biblioteca()->LoadTributos(codigo, QStringLiteral("C"), aliquota);
        biblioteca()->LoadTributos(QStringLiteral("Icms_V"), QStringLiteral("D"), aliquota);
        biblioteca()->LoadTributos(QStringLiteral("CST"), QStringLiteral("D"), cst);
        const int regime = parametros().contexto.atual(&Contexto::nfe) ? parametros().contexto.atual(&Contexto::nfe)->RegimeTributacao(QString()) : 0;
        TFrmMercadorias_RegrasCst f(parametros().contexto, m_aplicativo, this);
        f.LoadDados(codigo, cst.toString(), regime, aliquota.toDouble());
        vk::ui::execModal(f);
        return;
    }
}

// ---- Photo and documents ----

namespace {
constexpr int kTamanhoNomeFoto = 30; // MERCADORIAS.FOTO_PRODUTO
} // namespace

void TFrmMercadorias_V2::btnLocalizaFotoClick()
{
    if (modo() != 2)
        return;
    const QString pasta = dialogos()->pastaPrograma + QStringLiteral("Fotos/");
    QDir().mkpath(pasta);
    const QStringList escolhidos = vk::core::escolheArquivosAbrir(QStringLiteral("Fotos do produto"), pasta,
                                                                 QStringLiteral("Imagens|*.jpg;*.jpeg;*.png;*.bmp|Todos|*.*"), this);
    if (escolhidos.isEmpty())
        return;
    // Only the name is kept: the picture is looked for in the photos folder. A name longer than
    // the column would be cut and never found again, so it is refused.
    const QString nome = QFileInfo(escolhidos.first()).fileName();
    if (nome.size() > kTamanhoNomeFoto) {
        dialogos()->Confirma(QString::fromUtf8("O nome do arquivo da foto deve ter no máximo %1 caracteres.").arg(kTamanhoNomeFoto),
                            QStringLiteral("Mensagem"), 3);
        return;
    }
    defineCampo(QStringLiteral("FOTO_PRODUTO"), nome);
    AtualizaExibicao();
}

void TFrmMercadorias_V2::btnEliminaFotoClick()
{
    defineCampo(QStringLiteral("FOTO_PRODUTO"), QString());
    AtualizaExibicao();
}

void TFrmMercadorias_V2::btnDocumentosClick()
{
    const int codigo = m_tabela->Active() && !m_tabela->IsEmpty() ? m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger() : chaveAtual();
    if (codigo <= 0)
        return;
    const QString pasta = dialogos()->pastaPrograma + QStringLiteral("Documento_auxiliar/Prod_") + QString::number(codigo);
    QDir().mkpath(pasta);
    QDesktopServices::openUrl(QUrl::fromLocalFile(pasta));
}

// ---- Labels ----

void TFrmMercadorias_V2::btnImprimeEtiquetaClick()
{
    vk::produto::EtiquetaProduto p;
    const bool editando = modo() == 2 && m_tabela->Active() && !m_tabela->IsEmpty();
    if (editando) {
        vinculos().grava();
        vk::db::Table& t = *m_tabela;
        p.codigo = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        p.barras = t.FieldByName(QStringLiteral("COD_BAR")).AsString();
        p.nome = t.FieldByName(QStringLiteral("NOM_MER")).AsString();
        p.estoque = t.FieldByName(QStringLiteral("QTD_EST")).AsDecimal();
        p.venda = t.FieldByName(m_cfg.quatroCasas ? QStringLiteral("VLR_VEN_4") : QStringLiteral("VLR_VEN")).AsDecimal();
    } else {
        const int r = grid->dataSetModel().currentRow();
        if (r < 0 || chaveAtual() <= 0)
            return;
        auto v = [&](const char* c) { return grid->dataSetModel().value(r, QLatin1String(c)); };
        p.codigo = v("COD_RED").toInt();
        p.barras = v("COD_BAR").toString();
        p.nome = v("NOM_MER").toString();
        p.estoque = vk::decimalOf(v("QTD_EST")).value_or(vk::Decimal());
        p.venda = vk::decimalOf(v(m_cfg.quatroCasas ? "VLR_VEN_4" : "VLR_VEN")).value_or(vk::Decimal());
    }
    const bool porEstoque = cmbModeloEtiqueta->currentText() == QLatin1String("x Estoque");
    int linhas = 0;
    try {
        Operacao op(parametros().contexto);
        linhas = vk::produto::filaEtiquetas(op.aplicativo(), p, porEstoque, m_cfg.grade);
        if (!Tger_uteis::gravou(op))
            return; // the label program would print a queue that is not there
    } catch (const vk::etiquetas::FilaEmUso& e) {
        vk::ui::ShowMessage(e.mensagem());
        return;
    }
    // The outside label program prints the queue itself; it is started with its arguments as a
    // list, never through a shell.
    if (parametros().contexto.atual(&Contexto::config) && parametros().contexto.atual(&Contexto::config)->BuscaSimNao(QStringLiteral("chkPathExeEtiqueta"))) {
        const QString programa = parametros().contexto.atual(&Contexto::config)->Busca_Valor_ReferenciaMemo(QStringLiteral("edtPathExeEtiqueta")).trimmed();
        const QString local = vk::os::localPath(programa);
        if (programa.isEmpty() || !QFileInfo(local).isFile()) {
            dialogos()->Confirma(QStringLiteral("Arquivo não localizado: ") + programa, QStringLiteral("Mensagem"), 3);
            return;
        }
        QStringList argumentos{QStringLiteral("ACESSA_DIRETO")};
        const QString modelo = parametros().contexto.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("edtMod_Eti_Gondola")).trimmed();
        if (!modelo.isEmpty())
            argumentos << modelo;
        QProcess::startDetached(local, argumentos);
        return;
    }
    // The label form: its printer and model settings, the gondola mode of the combo; one row is
    // printed at once on the Argox printer, several (variants) are shown for the user to print.
    TmrgEtiquetas etiquetas(parametros().contexto, this);
    etiquetas.FormActivate();
    const QString escolha = cmbModeloEtiqueta->currentText();
    if (escolha == QLatin1String("Gondola 1")) etiquetas.etiGondola->setChecked(true);
    else if (escolha == QLatin1String("Gondola 2")) etiquetas.etiGondola2->setChecked(true);
    else if (escolha == QLatin1String("Gondola 3")) etiquetas.etiGondola3->setChecked(true);
    else if (escolha == QLatin1String("Gondola 4")) etiquetas.etiGondola4->setChecked(true);
    // Without a layout chosen yet the form is shown, so the user picks one.
    if (linhas == 1 && etiquetas.argoxPronta())
        etiquetas.btnEtiquetasClick();
    else
        vk::ui::execModal(etiquetas);
}

// ---- Log tab ----

void TFrmMercadorias_V2::CarregaLogs()
{
    rodaFilaEstoque();
    const bool editando = m_tabela->Active() && !m_tabela->IsEmpty();
    const int codigo = editando ? m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger() : chaveAtual();
    const QString nome = editando ? m_tabela->FieldByName(QStringLiteral("NOM_MER")).AsString() : QString();
    qryLogPrecos->Close();
    qryLogPrecos->setSql(QStringLiteral("Select * from logPrecos\nwhere cod_mer = :c\nOrder by data_Alt desc"));
    qryLogPrecos->setParam(QStringLiteral("c"), codigo);
    qryLogPrecos->Open();
    qryLogEstoque->Close();
    qryLogEstoque->setSql(QStringLiteral("Select * from logEstoque\nwhere cod_mer = :c\nOrder by data_Alt desc, hora_alt desc"));
    qryLogEstoque->setParam(QStringLiteral("c"), codigo);
    qryLogEstoque->Open();
    // The grids hold copies of a query's rows: read again after each reopening.
    gridLogPrecos->refresh();
    gridLogEstoque->refresh();
    lblLogProduto->setText(QStringLiteral("Produto: ") + QString::number(codigo) + QStringLiteral(" - ") + nome);
    const vk::Decimal apurado = estoqueApurado(m_aplicativo, codigo);
    lblEstoqueApurado->setText(QStringLiteral("Estoque apurado: ") + vk::ui::formatNumber(apurado, 3, vinculos().formato()));
    lblEstoqueCadastro->setText(QStringLiteral("Estoque do cadastro: ") +
                                vk::ui::formatNumber(editando ? valorCampo(QStringLiteral("QTD_EST")) : vk::Decimal(), 3,
                                                     vinculos().formato()));
}

// "Conferência de saldo do produto": the stock log, newest first, beside the balance it leaves.
void TFrmMercadorias_V2::btnImprimeLogClick()
{
    if (!frmRdp)
        return;
    const bool editando = m_tabela->Active() && !m_tabela->IsEmpty();
    const int codigo = editando ? m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger() : chaveAtual();
    if (codigo <= 0)
        return;
    vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
    QString nome;
    if (editando) {
        nome = m_tabela->FieldByName(QStringLiteral("NOM_MER")).AsString();
    } else {
        q.setSql(QStringLiteral("select NOM_MER from MERCADORIAS where COD_RED = :c"));
        q.setParam(QStringLiteral("c"), codigo);
        q.Open();
        nome = q.Eof() ? QString() : q.Fields(0).AsString();
        q.Close();
    }
    const vk::Decimal apurado = estoqueApurado(m_aplicativo, codigo);
    const bool estoqueGravado = biblioteca() && biblioteca()->verEstoqueNoLog();
    const auto numero = [](const vk::Decimal& v) {
        return TfrmFuncoesAplicativo::formataNumero(QStringLiteral("#,##0.000"), v.toDouble());
    };
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");

    TfrmRdp& r = *frmRdp;
    const QString titulo = QString::fromUtf8("Conferência de saldo do produto");
    r.RDPAbrir(true, 6, 135, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.RDPCabecalho(titulo);
    r.RDPAjustaLinha(1, QStringLiteral("Data"), E);
    r.RDPAjustaLinha(15, QStringLiteral("Documento"), E);
    r.RDPAjustaLinha(30, QStringLiteral("Historico"), E);
    r.RDPAjustaLinha(100, QStringLiteral("Quantidade"), D);
    r.RDPAjustaLinha(105, QStringLiteral("+/-"), E);
    r.RDPAjustaLinha(125, QStringLiteral("Saldo"), D);
    int linha = r.RDPTitulo(2, 6, {r.LinhaImpressao, RepeteTexto(QStringLiteral("-"), r.LarguraRelatorio)});
    r.RDPAjustaLinha(5, QStringLiteral("Produto: ") + QString::number(codigo) + QStringLiteral(" - ") + nome, E);
    r.RDPAjustaLinha(125, QStringLiteral("Saldo apurado: ") + numero(apurado), D);
    r.RDPPrintAjuste(linha++);

    // Without the stored stock of each entry, the balance is walked back from the computed
    // stock: each line shows the balance right after its entry, then the entry is undone.
    vk::Decimal saldo = apurado;
    q.setSql(QStringLiteral("select DATA_ALT, NRO_DOC, HIS_LOG, QTD_EST_LOG, OPER, QTD_EST_PRO from LOGESTOQUE\n"
                            "where cod_mer = :c\nOrder by data_Alt desc, hora_alt desc"));
    q.setParam(QStringLiteral("c"), codigo);
    for (q.Open(); !q.Eof(); q.Next()) {
        if (linha > r.UltimaLinha - 1) {
            r.RDPRodape();
            r.RDPCabecalho(titulo);
            linha = r.RDPTitulo(0, 0, {});
        }
        const bool entrada = q.Fields(4).AsString() == QLatin1String("+");
        const vk::Decimal quantidade = q.Fields(3).AsDecimal();
        const QDate data = q.Fields(0).AsDate();
        r.RDPAjustaLinha(1, data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString(), E);
        r.RDPAjustaLinha(15, QString::number(q.Fields(1).AsFloat(), 'f', 0), E);
        r.RDPAjustaLinha(30, q.Fields(2).AsString(), E);
        r.RDPAjustaLinha(100, numero(quantidade), D);
        r.RDPAjustaLinha(105, entrada ? QStringLiteral("+") : QStringLiteral("-"), E);
        r.RDPAjustaLinha(125, numero(estoqueGravado ? q.Fields(5).AsDecimal() : saldo), D);
        r.RDPPrintAjuste(linha++);
        saldo += entrada ? -quantidade : quantidade;
    }
    q.Close();
    r.RDPRodape();
    r.RDPFechar();
}
