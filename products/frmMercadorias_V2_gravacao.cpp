// The product register's save and delete, the linked data kept beside the product, the tool
// bar, the photo and documents folder, and the log tab.
#include "frmMercadorias_V2.h"

#include "GradeProduto.h"
#include "ProdutoGravacao.h"
#include "core/DialogosArquivo.h"
#include "core/base/frmfuncvkq.h"
#include "core/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/os/Drives.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"

#include <QComboBox>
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
    Tger_uteis& u = *ger_uteis;
    // Each button is a child of the tool bar, so Qt deletes it with the bar and nothing here frees
    // it. The object name repeats the member's name, which lets the button be found by name.
    auto botao = [this](const char* nome) {
        auto* b = new QToolButton(tolBar);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    // All six buttons are created whatever the settings say, and those of a feature that is
    // switched off are hidden further down. The connects at the end and botoesExtras can therefore
    // use every pointer without testing it.
    btnGradeLista = botao("btnGradeLista");
    btnProdutoComposto = botao("btnProdutoComposto");
    btnScantech = botao("btnScantech");
    btnLotesLista = botao("btnLotesLista");
    btnCustos = botao("btnCustos");
    btnImprimeEtiqueta = botao("btnImprimeEtiqueta");
    if (m_cfg.grade)
        u.configuraBotoesSpeed(QStringLiteral("Lista"), QStringLiteral("grade de produtos"), btnGradeLista, 7, tolBar, 1);
    btnGradeLista->setVisible(m_cfg.grade);
    // The composite product's button takes number 7 when the grid's button was not configured, and
    // 8 when the grid's has already taken 7.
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
    // With the outside label program switched on, the shelf models are left out and the list holds
    // just the first two entries. A missing configGeral counts as the program being off.
    const bool programaExterno = configGeral && configGeral->BuscaSimNao(QStringLiteral("chkPathExeEtiqueta"));
    if (!programaExterno)
        cmbModeloEtiqueta->addItems({QStringLiteral("Gondola 1"), QStringLiteral("Gondola 2"), QStringLiteral("Gondola 3"),
                                     QStringLiteral("Gondola 4")});
    // The place is read from the print button at this moment, 4 pixels to its right. It has to
    // stay after the call that configures that button, and the box does not follow if the button
    // is moved later.
    cmbModeloEtiqueta->setGeometry(btnImprimeEtiqueta->x() + btnImprimeEtiqueta->width() + 4, btnImprimeEtiqueta->y(), 120, 24);
    const QString gondola = configGeral ? configGeral->Busca_Valor_Referencia(QStringLiteral("chkPrintConfig_etq_a")).trimmed().toUpper()
                                        : QString();
    // The setting is in upper case by now, so "gondola2" arrives as "GONDOLA2"; mid(7) leaves "2"
    // and the entry looked for is "Gondola 2". Any other text falls back to the index stored in
    // Mod_Etiq_item_index, or 0 without configGeral.
    const int indice = gondola.startsWith(QLatin1String("GONDOLA")) ? cmbModeloEtiqueta->findText(QStringLiteral("Gondola ") + gondola.mid(7))
                                                                    : (configGeral ? int(configGeral->BuscaNumero(QStringLiteral("Mod_Etiq_item_index"))) : 0);
    // findText gives -1 when the model is not in the list, as happens to every shelf model while
    // the outside program is on. A stored index may also lie past the end of the shorter list.
    // Both cases select the first entry.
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
    // Here the two searches run on Enter; merely leaving the field does not fire returnPressed.
    connect(edtPesquisaBarras, &QLineEdit::returnPressed, this, [this] { edtPesquisaBarrasExit(); });
    connect(edtPesquisaReduzido, &QLineEdit::returnPressed, this, [this] { edtPesquisaReduzidoExit(); });
    connect(btnGradeLista, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("gradelist")); });
    connect(btnProdutoComposto, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("produtocomposto")); });
    connect(btnScantech, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnScantechClick);
    connect(btnLotesLista, &QToolButton::clicked, this, [this] { chamar_form_de_link(QStringLiteral("loteslist")); });
    connect(btnCustos, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnCustosClick);
    connect(btnImprimeEtiqueta, &QToolButton::clicked, this, &TFrmMercadorias_V2::btnImprimeEtiquetaClick);
}

QList<QAbstractButton*> TFrmMercadorias_V2::botoesExtras() const
{
    // These pointers exist only once montaBotoesExtras has run. The list has the same length and
    // order as the one in tiposExtras, so a button added here needs its kind added there at the
    // same position.
    return {btnGradeLista, btnProdutoComposto};
}

QStringList TFrmMercadorias_V2::tiposExtras() const
{
    return {QStringLiteral("Lista"), QStringLiteral("Lista")};
}

void TFrmMercadorias_V2::ligaEventos()
{
    // Ties a column's edit box to the method that runs when the cursor leaves it or Enter is
    // pressed. A column with no widget, or whose widget is not a QLineEdit, is passed over
    // silently, so a layout may lack the field.
    auto saida = [this](const char* coluna, void (TFrmMercadorias_V2::*f)()) {
        if (auto* e = qobject_cast<QLineEdit*>(campo(QLatin1String(coluna))))
            connect(e, &QLineEdit::editingFinished, this, f);
    };
    saida("COD_BAR", &TFrmMercadorias_V2::edtCodBarExit);
    saida("NOM_MER", &TFrmMercadorias_V2::edtNomMerExit);
    saida("REF_MER", &TFrmMercadorias_V2::edtRefMerExit);
    // activated fires when the user picks an entry, not when code changes the selection, so
    // loading a product does not run the supplier's rules.
    if (auto* c = qobject_cast<QComboBox*>(campo(QStringLiteral("COD_FOR"))))
        connect(c, &QComboBox::activated, this, [this] {
            // The widgets are written to the record first; edtCodForExit would otherwise run while
            // the record still held the previous supplier.
            vinculos().grava();
            edtCodForExit();
        });
    // Qt's line edit has no signal for gaining focus, so this field is watched through
    // eventFilter, which calls edtApeCupEnter.
    if (QWidget* ape = campo(QStringLiteral("APE_CUP")))
        ape->installEventFilter(this);
    // The signal brings the item while the handler works by position, hence the conversion to a
    // row number.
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
    // The log tab is read again each time it is shown, so it reflects movements made since the
    // last visit. Any other tab only refreshes the display.
    connect(pgcMercadorias, &QTabWidget::currentChanged, this, [this] {
        if (pgcMercadorias->currentWidget() == tabLog)
            CarregaLogs();
        else
            AtualizaExibicao();
    });
}

bool TFrmMercadorias_V2::eventFilter(QObject* o, QEvent* e)
{
    // The event type is tested first, so the field is looked up only for focus events and not for
    // everything that passes through the filter. The event still goes on to the base class, whose
    // answer decides whether the field receives it.
    if (e->type() == QEvent::FocusIn && o == campo(QStringLiteral("APE_CUP")))
        edtApeCupEnter();
    return TfrmCadastroPadrao::eventFilter(o, e);
}

void TFrmMercadorias_V2::depoisDeAtivar()
{
    // The global pointer is set on activation, so it refers to the form activated last.
    FrmMercadorias_V2 = this;
    ajusta_campos_de_visualizacao();
    Tger_uteis& u = *ger_uteis;
    // The stored column layouts are loaded before the adjustments below; loading them afterwards
    // could undo what the adjustments set.
    u.ConfigColunasGrid(gridLogEstoque, QStringLiteral("Load"), parametros().chaveForm, true);
    u.ConfigColunasGrid(gridLogPrecos, QStringLiteral("Load"), parametros().chaveForm, true);
    // The log's stock quantity column is dropped when the application's rules say this user may
    // not see stock there.
    if (frmFuncoesAplicativo && !frmFuncoesAplicativo->verEstoqueNoLog())
        u.Ajusta_colunas_do_grid(gridLogEstoque, QStringLiteral("qtd_est_pro"), QString(), QStringLiteral("Eliminar"));
    u.Ajusta_colunas_do_grid(grid, QStringLiteral("Vlr_ven"), m_cfg.venda1, QStringLiteral("Ajustar"));
    u.Ajusta_colunas_do_grid(grid, QStringLiteral("Vlr_ven_2"), m_cfg.venda2, QStringLiteral("Ajustar"));
    u.Ajusta_colunas_do_grid(grid, QStringLiteral("Vlr_ven_3"), m_cfg.venda3, QStringLiteral("Ajustar"));
    // The function is stored and not called here, so the supplier is taken from the row selected
    // when the shortcut is used. An empty or closed list gives "0".
    u.Add_matriz_Acesso_rapido(parametros().chaveForm, QStringLiteral("Add"),
                               {[this] { return browse()->Active() && !browse()->IsEmpty()
                                                    ? grid->dataSetModel().value(grid->dataSetModel().currentRow(), QStringLiteral("COD_FOR")).toString()
                                                    : QStringLiteral("0"); }},
                               {QStringLiteral("acs_fornecedor")});
    // Another screen may have left a product to open on.
    if (configGeral) {
        // A code of 0 or less means no product was left, and the list opens as usual.
        const int direto = configGeral->Busca_Acesso_direto(QStringLiteral("acs_produtos"), QStringLiteral("0"), QStringLiteral("Buscar_Zerar"));
        if (direto > 0)
            u.Faz_pesquisa_direta(browse(), listFiltro, direto, QStringLiteral("cod_red"), parametros().chaveForm);
    }
    edtPesquisaBarras->setFocus();
    // A form opened to register a product from a purchase goes straight into insertion. The insert
    // comes first because the purchase's data needs a new record to go into.
    if (preenchimento) {
        btnIncluirClick();
        preencheDaCompra();
    }
}

// ---- Save ----

void TFrmMercadorias_V2::validaCampos()
{
    vk::db::Table& t = *m_tabela;
    // The state is read once, before any check, and decides two things: the master-store rule
    // applies to a new product only, and the price password to an existing one only.
    const bool inclusao = t.State() == vk::db::DataSetState::Insert;
    if (inclusao && vk::produto::inclusaoSoNaLojaMestre())
        ger_uteis->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(vk::produto::kMsgSincronismoWeb));
    // The rules see a plain copy of the fields, so rejeitadosAoSalvar needs neither the form nor
    // the table.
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
    // A rejection does not stop the method. Each one is added to the message list and the next
    // check still runs, so several problems can be reported together.
    for (const QString& m : vk::produto::rejeitadosAoSalvar(p))
        ger_uteis->MensagemObrigatorio(QStringLiteral("Montar"), m);
    if (m_cfg.regrasNfce)
        validaTributosAoSalvar();
    // A price changed on a product being edited needs the supervisor's password; a refused
    // or unreadable password blocks the save.
    if (!inclusao && valoresAbertos) {
        // The comparison below is an exact one between doubles, so the prices kept at opening must
        // have been rounded to these same places. With 2 places, a field holding 10.004 becomes
        // 10.00 and equals an opening price of 10.00: no password is asked.
        const int casas = m_aplicativo.CasasDecimaisVenda;
        const double v1 = m_cfg.quatroCasas ? ArredondaCasas(4, valorCampo(QStringLiteral("VLR_VEN_4")))
                                            : ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN")));
        const bool mudou = v1 != venda1Aberto || ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN_2"))) != venda2Aberto ||
                           ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN_3"))) != venda3Aberto;
        // The password is asked only when a price did change, as the second test is not reached
        // otherwise.
        if (mudou && !ger_uteis->pede_senha(QString::fromUtf8("Senha de alteração de valores"), QString(), QStringLiteral("SenhaValoresVenda")))
            ger_uteis->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Senha para valor de venda invalida."));
    }
}

void TFrmMercadorias_V2::antesDeGravar()
{
    vk::db::Table& t = *m_tabela;
    const int codigo = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
    // Whether the product is new has to be known while the record is still in insert; after
    // posting, the state no longer tells.
    const bool inclusao = t.State() == vk::db::DataSetState::Insert;
    // A product marked as having no grid loses the grid rows it may have had, provided the grid
    // feature is on.
    if (m_cfg.grade && t.FieldByName(QStringLiteral("TEM_GRADE")).AsString() == QLatin1String("F"))
        vk::produto::eliminaGrade(m_aplicativo, codigo);
    vk::produto::Valores antes{estoqueAberto, venda1Aberto, venda2Aberto, venda3Aberto};
    // A new product has no earlier values, and the opening fields may still hold those of a
    // product edited before. The comparison therefore starts from an empty Valores.
    if (inclusao)
        antes = {};
    // Both structures are filled by position: stock, then the three prices. The first price comes
    // from the four-decimal column when that setting is on, the same column validaCampos compares.
    const vk::produto::Valores agora{valorCampo(QStringLiteral("QTD_EST")),
                                     valorCampo(m_cfg.quatroCasas ? QStringLiteral("VLR_VEN_4") : QStringLiteral("VLR_VEN")),
                                     valorCampo(QStringLiteral("VLR_VEN_2")), valorCampo(QStringLiteral("VLR_VEN_3"))};
    // The date is set on the record while it is still open for editing, so it is stored together
    // with the values that caused it.
    if (vk::produto::gravaLogsDeSalvar(codigo, antes, agora, m_aplicativo.CasasDecimaisVenda, m_cfg.quatroCasas))
        t.FieldByName(QStringLiteral("DATA_CAD")).setValue(QDate::currentDate());
    ultimoCodigoGravado = codigo;
    custoCompostoAntesDeGravar();
    // The general log keeps the key and one line of values: product 57 is logged under "ME357",
    // with stock, sale price and the three cost columns separated by " / ".
    frmFuncoesAplicativo->GravaLog_Geral(QStringLiteral("ME3") + QString::number(codigo),
                                         t.FieldByName(QStringLiteral("QTD_EST")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("VLR_VEN")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("VLR_COM")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("VLR_CUS")).AsString() + QStringLiteral(" / ") +
                                             t.FieldByName(QStringLiteral("CUSTO_OPE")).AsString(),
                                         false);
    load_grava_dados_vinculados(QStringLiteral("post"), QString::number(codigo));
}

void TFrmMercadorias_V2::depoisDeGravar()
{
}

void TFrmMercadorias_V2::depoisDeSalvar(int chave)
{
    Open_close_mercadorias(chave, QStringLiteral("close"));
    Open_close_mercadorias(chave, QStringLiteral("desativa"));
    // Second half of the composite cost work that antesDeGravar started; this half waits until the
    // product itself is stored.
    custoCompostoDepoisDoCommit();
    // The opening values can go only now, because validaCampos and antesDeGravar both compare
    // against them. Kept any longer, they would be compared with the next product's prices.
    esqueceValores();
    rodaFilaEstoque();
    // A form opened from a purchase serves one product: it hands back its result and closes, so
    // the cursor is not sent to the search field as in ordinary use.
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
    // The message list is shared with the other checks, so it is emptied first; a rejection left
    // from an earlier save would otherwise count against this deletion.
    ger_uteis->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& m : vk::produto::vinculosQueImpedem(m_aplicativo, chave))
        ger_uteis->MensagemObrigatorio(QStringLiteral("Montar"), m);
    // The answer comes from the list itself: the links found above were added to it, and this call
    // tests it under the given heading.
    return ger_uteis->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}

void TFrmMercadorias_V2::eliminaRegistro(int chave)
{
    vk::produto::eliminaProduto(m_aplicativo, chave, m_cfg.estoquePorEmpresa);
}

// ---- Linked data ----

void TFrmMercadorias_V2::load_grava_dados_vinculados(const QString& acao, const QString& codigo)
{
    Q_UNUSED(codigo);
    // The sub-register dialogs keep their own rows; loading a product clears the dirty flags.
    if (acao.toLower() == QLatin1String("load")) {
        alterouEstoqueEmpresa = alterouGrade = alterouLotes = alterouSerial = false;
        return;
    }
}

void TFrmMercadorias_V2::chamar_form_de_link(const QString& nome)
{
    const QString n = nome.toLower();
    // The state is looked at only when the table is open. Commission values are refused during
    // insertion because the product they belong to is not stored yet.
    if (n == QLatin1String("valores_de_comissao") && m_tabela->Active() && m_tabela->State() == vk::db::DataSetState::Insert) {
        ger_uteis->Confirma(QString::fromUtf8("Produto sendo incluso. Operação não permitida."), QStringLiteral("Mensagem"), 3);
        return;
    }
}

// ---- Photo and documents ----

void TFrmMercadorias_V2::btnLocalizaFotoClick()
{
    // The photo can be chosen only in mode 2, the one btnImprimeEtiquetaClick also takes as
    // editing, since the name goes into the record's field.
    if (modo() != 2)
        return;
    const QString pasta = ger_uteis->pastaPrograma + QStringLiteral("Fotos/");
    // The folder is made on first use; mkpath also succeeds when it already exists.
    QDir().mkpath(pasta);
    const QStringList escolhidos = vk::core::escolheArquivosAbrir(QStringLiteral("Fotos do produto"), pasta,
                                                                 QStringLiteral("Imagens|*.jpg;*.jpeg;*.png;*.bmp|Todos|*.*"), this);
    // An empty list means the user cancelled, and the current photo stays.
    if (escolhidos.isEmpty())
        return;
    // Only the name is kept: the picture is looked for in the photos folder.
    defineCampo(QStringLiteral("FOTO_PRODUTO"), QFileInfo(escolhidos.first()).fileName().left(30));
    AtualizaExibicao();
}

void TFrmMercadorias_V2::btnEliminaFotoClick()
{
    // Only the name on the record is emptied; the picture stays in the photos folder.
    defineCampo(QStringLiteral("FOTO_PRODUTO"), QString());
    AtualizaExibicao();
}

void TFrmMercadorias_V2::btnDocumentosClick()
{
    // The open record wins over the list's selected key. With neither, the code is not above 0 and
    // no folder is made.
    const int codigo = m_tabela->Active() && !m_tabela->IsEmpty() ? m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger() : chaveAtual();
    if (codigo <= 0)
        return;
    // One folder per product: code 57 gives "Documento_auxiliar/Prod_57" under the program folder.
    const QString pasta = ger_uteis->pastaPrograma + QStringLiteral("Documento_auxiliar/Prod_") + QString::number(codigo);
    // The folder has to exist before the system is asked to open it, so a product without
    // documents opens an empty one.
    QDir().mkpath(pasta);
    QDesktopServices::openUrl(QUrl::fromLocalFile(pasta));
}

// ---- Labels ----

void TFrmMercadorias_V2::btnImprimeEtiquetaClick()
{
    vk::produto::EtiquetaProduto p;
    const bool editando = modo() == 2 && m_tabela->Active() && !m_tabela->IsEmpty();
    if (editando) {
        // What is still only in the widgets is written to the record first, so the label carries
        // the values on screen, even those not saved yet.
        vinculos().grava();
        vk::db::Table& t = *m_tabela;
        p.codigo = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        p.barras = t.FieldByName(QStringLiteral("COD_BAR")).AsString();
        p.nome = t.FieldByName(QStringLiteral("NOM_MER")).AsString();
        p.estoque = t.FieldByName(QStringLiteral("QTD_EST")).AsFloat();
        p.venda = t.FieldByName(m_cfg.quatroCasas ? QStringLiteral("VLR_VEN_4") : QStringLiteral("VLR_VEN")).AsFloat();
    } else {
        // Outside editing, the label takes the product of the list's current row; without a row or
        // a valid key nothing is queued.
        const int r = grid->dataSetModel().currentRow();
        if (r < 0 || chaveAtual() <= 0)
            return;
        auto v = [&](const char* c) { return grid->dataSetModel().value(r, QLatin1String(c)); };
        p.codigo = v("COD_RED").toInt();
        p.barras = v("COD_BAR").toString();
        p.nome = v("NOM_MER").toString();
        p.estoque = v("QTD_EST").toDouble();
        p.venda = v(m_cfg.quatroCasas ? "VLR_VEN_4" : "VLR_VEN").toDouble();
    }
    // The model is recognised by its text and not its position, so the entry's wording must match
    // the one added in montaBotoesExtras.
    const bool porEstoque = cmbModeloEtiqueta->currentText() == QLatin1String("x Estoque");
    vk::produto::filaEtiquetas(m_aplicativo, p, porEstoque, m_cfg.grade);
    // The queue is committed before the outside program starts, because another process reading
    // the database cannot see rows of a transaction still open.
    m_aplicativo.dtmCommit();
    // The outside label program prints the queue itself; it is started with its arguments as a
    // list, never through a shell.
    if (configGeral && configGeral->BuscaSimNao(QStringLiteral("chkPathExeEtiqueta"))) {
        const QString programa = configGeral->Busca_Valor_ReferenciaMemo(QStringLiteral("edtPathExeEtiqueta")).trimmed();
        const QString local = vk::os::localPath(programa);
        // The empty path is tested along with the file because the setting may be on with no
        // program chosen. The labels are committed by then and stay in the queue when this
        // returns.
        if (programa.isEmpty() || !QFileInfo(local).isFile()) {
            ger_uteis->Confirma(QStringLiteral("Arquivo nao localizado: ") + programa, QStringLiteral("Mensagem"), 3);
            return;
        }
        // Started detached, the program neither blocks the form nor ends with it.
        QProcess::startDetached(local, {QStringLiteral("ACESSA_DIRETO"),
                                        configGeral->Busca_Valor_Referencia(QStringLiteral("edtMod_Eti_Gondola")).trimmed()});
    }
}

// ---- Log tab ----

void TFrmMercadorias_V2::CarregaLogs()
{
    // Pending stock movements are processed first, so that the lists and the sum below include
    // them.
    rodaFilaEstoque();
    // An open record is enough here, whatever the mode, unlike in btnImprimeEtiquetaClick. Without
    // one, the code comes from the list's key and the name stays blank.
    const bool editando = m_tabela->Active() && !m_tabela->IsEmpty();
    const int codigo = editando ? m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger() : chaveAtual();
    const QString nome = editando ? m_tabela->FieldByName(QStringLiteral("NOM_MER")).AsString() : QString();
    // The query is closed before its text and parameter change, and opened again for the product
    // now shown.
    qryLogPrecos->Close();
    qryLogPrecos->setSql(QStringLiteral("Select * from logPrecos\nwhere cod_mer = :c\nOrder by data_Alt desc"));
    qryLogPrecos->setParam(QStringLiteral("c"), codigo);
    qryLogPrecos->Open();
    qryLogEstoque->Close();
    // Newest first; the time orders the movements of one day.
    qryLogEstoque->setSql(QStringLiteral("Select * from logEstoque\nwhere cod_mer = :c\nOrder by data_Alt desc, hora_alt desc"));
    qryLogEstoque->setParam(QStringLiteral("c"), codigo);
    qryLogEstoque->Open();
    lblLogProduto->setText(QStringLiteral("Produto: ") + QString::number(codigo) + QStringLiteral(" - ") + nome);
    // The query runs inside the main transaction, so it also sees this form's own changes that are
    // not committed yet.
    vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
    // The query gives one row for entries and one for exits, the latter with its sign turned.
    // "union all" keeps both rows even when their values are equal, which a plain union would
    // merge.
    q.setSql(QStringLiteral("select Sum(qtd_est_log) From LOGESTOQUE where oper='+'\nand cod_mer = :c\nunion all\n"
                            "select Sum(qtd_est_log*(-1)) From LOGESTOQUE where oper='-'\nand cod_mer = :c"));
    q.setParam(QStringLiteral("c"), codigo);
    double apurado = 0;
    // Adding the two rows gives the balance of the log: entries of 10 and exits of 3 come as 10
    // and -3, and the label shows 7.000.
    for (q.Open(); !q.Eof(); q.Next())
        apurado += q.Fields(0).AsFloat();
    q.Close();
    lblEstoqueApurado->setText(QStringLiteral("Estoque apurado: ") + QString::number(apurado, 'f', 3));
    // The register's stock is read from the open record, including a quantity just typed; with no
    // record open the label shows 0.000.
    lblEstoqueCadastro->setText(QStringLiteral("Estoque do cadastro: ") +
                                QString::number(editando ? valorCampo(QStringLiteral("QTD_EST")) : 0.0, 'f', 3));
}

void TFrmMercadorias_V2::btnImprimeLogClick()
{
}
