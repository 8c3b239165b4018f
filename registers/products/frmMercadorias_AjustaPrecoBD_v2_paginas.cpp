// The single-product page and the text-import page of the batch adjustment tool.
#include "frmMercadorias_AjustaPrecoBD_v2.h"

#include "registers/products/rules/ImportaPrecosTxt.h"

#include "core/DialogosArquivo.h"
#include "core/Mensagens.h"
#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/frmRdp.h"
#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Decimal.h"
#include "platform/db/Table.h"
#include "platform/ui/ItemGrid.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

using vk::Decimal;


// Builds the page in three stages: the look-up fields, the product panel that stays hidden until
// abreProduto finds a product, and the binding of the editors to fields of the product row.
// Loading and storing then go through m_vinculosProduto, so a new editor needs a vincula line here
// and nothing in the open or save methods.
void TfrmMercadorias_AjustaPrecoBD_v2::montaPaginaBarras()
{
    auto* g = new QGridLayout(TabBarras);
    edtBarras = edit(TabBarras, "edtBarras", 220);
    edtRefetencia = edit(TabBarras, "edtRefetencia", 220);
    btnPesquisa = botaoTexto(TabBarras, "btnPesquisa", QString());
    btnPesquisa->setToolTip(QStringLiteral("Pesquisa Produto"));
    btnPesquisa->setText(QStringLiteral("..."));
    g->addWidget(new QLabel(QString::fromUtf8("Localizar código de barras"), TabBarras), 0, 0);
    g->addWidget(edtBarras, 0, 1);
    g->addWidget(btnPesquisa, 0, 2, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Localizar por referencia"), TabBarras), 1, 0);
    g->addWidget(edtRefetencia, 1, 1);
    pnlProduto = new QFrame(TabBarras);
    pnlProduto->setObjectName(QStringLiteral("pnlProduto"));
    // Being hidden is also a state: edtEstoqueExit does nothing while the panel is hidden, so it
    // has to start this way and be hidden again when a product is closed.
    pnlProduto->hide();
    g->addWidget(pnlProduto, 2, 0, 1, 4);
    g->setRowStretch(3, 1);
    g->setColumnStretch(3, 1);
    auto* f = new QFormLayout(pnlProduto);
    f->setVerticalSpacing(3);
    lblNome = new QLabel(pnlProduto);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblClassificacao = new QLabel(pnlProduto);
    lblClassificacao->setObjectName(QStringLiteral("lblClassificacao"));
    lblUnidade = new QLabel(pnlProduto);
    lblUnidade->setObjectName(QStringLiteral("lblUnidade"));
    // Qt's default tab order follows the order of creation, so the editors are created in the
    // order in which the form rows are added further down. Keep both in step when a field is
    // added.
    edtDepProduto = new QComboBox(pnlProduto);
    edtDepProduto->setObjectName(QStringLiteral("edtDepProduto"));
    edtDepProduto->setMaximumWidth(320);
    edtEstoque = edit(pnlProduto, "edtEstoque", 140);
    // These editors have no member of their own: the panel owns them and the binding reaches them.
    // A method that needs such a value reads the field of the row after grava().
    auto* edtLocal = edit(pnlProduto, "edtLocal", 220);
    auto* edtRef = edit(pnlProduto, "edtRef", 220);
    auto* edtMinimo = edit(pnlProduto, "edtMinimo", 140);
    edtIcmProduto = new QComboBox(pnlProduto);
    edtIcmProduto->setObjectName(QStringLiteral("edtIcmProduto"));
    edtIcmProduto->setMaximumWidth(320);
    QLineEdit* precos[3];
    for (int i = 0; i < 3; ++i) {
        precos[i] = edit(pnlProduto, i == 0 ? "edtVenda1" : i == 1 ? "edtVenda2" : "edtVenda3", 140);
        // The price names are read once, here, so m_nomesPreco must be filled before this page is
        // built.
        lblVenda[i] = new QLabel(nomePreco(i) + QLatin1Char(':'), pnlProduto);
    }
    auto* edtCusto = edit(pnlProduto, "edtCusto", 140);
    auto* edtCompra = edit(pnlProduto, "edtCompra", 140);
    auto* edtLetras = edit(pnlProduto, "edtLetras", 140);
    auto* edtNcmProduto = edit(pnlProduto, "edtNcmProduto", 140);
    f->addRow(QStringLiteral("Nome:"), lblNome);
    f->addRow(QString::fromUtf8("Classificação:"), lblClassificacao);
    f->addRow(QStringLiteral("Unidade:"), lblUnidade);
    f->addRow(QStringLiteral("Departamento:"), edtDepProduto);
    f->addRow(QStringLiteral("Estoque:"), edtEstoque);
    f->addRow(QString::fromUtf8("Localização:"), edtLocal);
    f->addRow(QString::fromUtf8("Referência:"), edtRef);
    f->addRow(QString::fromUtf8("Estoque mínimo:"), edtMinimo);
    f->addRow(QStringLiteral("ICMS Pogramado:"), edtIcmProduto);
    for (int i = 0; i < 3; ++i)
        f->addRow(lblVenda[i], precos[i]);
    f->addRow(QStringLiteral("Valor de custo:"), edtCusto);
    f->addRow(QStringLiteral("Valor de compra:"), edtCompra);
    f->addRow(QStringLiteral("Custo em letras:"), edtLetras);
    f->addRow(QStringLiteral("NCM:"), edtNcmProduto);
    btnSalvarAjuste = botaoTexto(pnlProduto, "btnSalvarAjuste", QStringLiteral("Salvar"));
    btnSalvarAjuste->setToolTip(QStringLiteral("Salvar ajuste"));
    btnCancelarAjuste = botaoTexto(pnlProduto, "btnCancelarAjuste", QStringLiteral("Cancelar"));
    btnCancelarAjuste->setToolTip(QStringLiteral("cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnSalvarAjuste);
    botoes->addWidget(btnCancelarAjuste);
    botoes->addStretch();
    f->addRow(QString(), botoes);

    vk::ui::DataBinding& v = m_vinculosProduto;
    // NCM codes have eight digits, hence a variant of its own for that field. The other two
    // variants are shared: porDado by both combos, maiusculas by the location, the reference and
    // the cost in letters.
    vk::ui::DataBinding::Opcoes porDado;
    porDado.dadoDoCombo = true;
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    vk::ui::DataBinding::Opcoes ncm;
    ncm.digitos = 8;
    v.vincula(lblNome, QStringLiteral("NOM_MER"));
    v.vincula(lblClassificacao, QStringLiteral("CLAS_FISC"));
    v.vincula(lblUnidade, QStringLiteral("UNI_MER"));
    v.vincula(edtDepProduto, QStringLiteral("DEP_MER"), porDado);
    v.vincula(edtEstoque, QStringLiteral("QTD_EST"));
    v.vincula(edtLocal, QStringLiteral("LOC_MER"), maiusculas);
    v.vincula(edtRef, QStringLiteral("REF_MER"), maiusculas);
    v.vincula(edtMinimo, QStringLiteral("QTD_MIN"));
    v.vincula(edtIcmProduto, QStringLiteral("ICM_PROG"), porDado);
    v.vincula(precos[0], QStringLiteral("VLR_VEN"));
    v.vincula(precos[1], QStringLiteral("VLR_VEN_2"));
    v.vincula(precos[2], QStringLiteral("VLR_VEN_3"));
    v.vincula(edtCusto, QStringLiteral("VLR_CUS"));
    v.vincula(edtCompra, QStringLiteral("VLR_COM"));
    v.vincula(edtLetras, QStringLiteral("VALORLETRAS"), maiusculas);
    v.vincula(edtNcmProduto, QStringLiteral("COD_NCM"), ncm);
    v.setFormato(vk::ui::NumberFormat{});
    connect(btnPesquisa, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnPesquisaClick);
    connect(btnSalvarAjuste, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnSalvarAjusteClick);
    connect(btnCancelarAjuste, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnCancelarAjusteClick);
    // editingFinished comes on Enter as well as on loss of focus, so one visit to the field can
    // call the slot more than once. It has to cope with an unchanged quantity.
    connect(edtEstoque, &QLineEdit::editingFinished, this, &TfrmMercadorias_AjustaPrecoBD_v2::edtEstoqueExit);
}

// Common end of the three look-ups; with achou true it expects the table to stand on the product
// already. The row goes into edit at once, before anything is typed, and stays there until
// btnSalvarAjusteClick posts it or btnCancelarAjusteClick drops it. On a miss the text in origem
// is selected, so that the next scan replaces it.
void TfrmMercadorias_AjustaPrecoBD_v2::abreProduto(bool achou, QLineEdit* origem)
{
    if (!achou) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Produto não localizada"), QStringLiteral("Mensagem"), 3);
        origem->selectAll();
        origem->setFocus();
        return;
    }
    vk::db::Table& t = tblMerca();
    // The order matters: remembered, put in edit, changed, posted. Remembering after the first
    // change would take the new values for the old ones.
    m_eventos->lembra();
    t.Edit();
    m_vinculosProduto.carrega();
    pnlProduto->show();
    edtDepProduto->setFocus();
}

// The index is set to the searched field before Locate and stays set afterwards, so a look-up also
// changes the order of the shared table. m_modoProduto is what fechaProduto reads to choose the
// field that gets the focus back.
void TfrmMercadorias_AjustaPrecoBD_v2::localizaBarras()
{
    const QString barras = edtBarras->text().trimmed();
    if (barras.isEmpty())
        return;
    vk::db::Table& t = tblMerca();
    t.setIndexFieldNames(QStringLiteral("COD_BAR"));
    m_modoProduto = QStringLiteral("BAR");
    abreProduto(t.Locate(QStringLiteral("COD_BAR"), {barras}), edtBarras);
}

void TfrmMercadorias_AjustaPrecoBD_v2::localizaReferencia()
{
    const QString referencia = edtRefetencia->text().trimmed();
    // A blank text returns before the index and the mode are touched, so it changes nothing.
    if (referencia.isEmpty())
        return;
    vk::db::Table& t = tblMerca();
    t.setIndexFieldNames(QStringLiteral("REF_MER"));
    m_modoProduto = QStringLiteral("REF");
    abreProduto(t.Locate(QStringLiteral("REF_MER"), {referencia}), edtRefetencia);
}

void TfrmMercadorias_AjustaPrecoBD_v2::btnPesquisaClick()
{
    if (!m_ctx.funcoesEmUso())
        return;
    const int codigo = buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO")});
    // Zero or less counts as no product chosen, and the page stays as it was.
    if (codigo <= 0)
        return;
    vk::db::Table& t = tblMerca();
    abreProduto(t.Locate(QStringLiteral("COD_RED"), {codigo}), edtBarras);
}

void TfrmMercadorias_AjustaPrecoBD_v2::edtEstoqueExit()
{
    // A changed stock asks the stock password at once; refused, the stock shown goes back.
    vk::db::Table& t = tblMerca();
    if (pnlProduto->isHidden() || t.State() != vk::db::DataSetState::Edit || !m_eventos->senhaEstoqueExigida ||
        m_eventos->estoqueAutorizado || !m_vinculosProduto.rejeitados().isEmpty())
        return;
    // Taken before grava() overwrites the field: it is the value to compare with and also the one
    // to put back.
    const Decimal guardado = t.FieldByName(QStringLiteral("QTD_EST")).AsDecimal();
    // The whole binding is written, not the stock alone, because the carrega() at the end reloads
    // the whole panel from the row. Text typed in the other fields would be lost there if it had
    // not gone into the row first.
    m_vinculosProduto.grava();
    // Compared as Decimal, by value and not by text: with 10 stored, typing 10 again ends here
    // without a prompt. If the prompt below makes the field report its edit a second time, the row
    // already holds the typed quantity, both sides agree and no second prompt opens.
    if (t.FieldByName(QStringLiteral("QTD_EST")).AsDecimal() == guardado)
        return;
    // Once granted, the permission stays in the row events and the guard above skips later
    // changes. Refused, a 12 typed over 10 goes back to 10 in the row, and carrega() shows it
    // again.
    if (pedeSenhaEstoque())
        m_eventos->estoqueAutorizado = true;
    else
        t.FieldByName(QStringLiteral("QTD_EST")).setValue(guardado);
    m_vinculosProduto.carrega();
}

// Expects the edit to be over: both callers post or cancel the row first. Clearing and focusing
// the field of the last look-up leaves the page ready for the next product.
void TfrmMercadorias_AjustaPrecoBD_v2::fechaProduto()
{
    pnlProduto->hide();
    QLineEdit* e = m_modoProduto == QLatin1String("REF") ? edtRefetencia : edtBarras;
    e->clear();
    e->setFocus();
}

// Saves in a fixed order: rejected fields stop it, then the editors go into the row, the margin is
// derived from the row, and the row events post it. The panel closes only after a successful post.
void TfrmMercadorias_AjustaPrecoBD_v2::btnSalvarAjusteClick()
{
    vk::db::Table& t = tblMerca();
    if (t.State() != vk::db::DataSetState::Edit)
        return;
    const QStringList rejeitados = m_vinculosProduto.rejeitados();
    if (!rejeitados.isEmpty()) {
        // The message list is kept in the dialogs object, outside this method: Limpar drops what
        // an earlier check left, Montar adds a line for each field and Testar shows them. The row
        // has not been written by this save yet, so the typed text stays for correction.
        m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
        for (const QString& r : rejeitados)
            m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("Montar"), r);
        m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return;
    }
    m_vinculosProduto.grava();
    // Has to follow grava(), since it reads the sale price and the cost from the row; before it,
    // the margin would come from the old prices.
    t.FieldByName(QStringLiteral("LUCRO"))
        .setValue(vk::ajuste::margemSimples(t.FieldByName(QStringLiteral("VLR_VEN")).AsDecimal(),
                                            t.FieldByName(QStringLiteral("VLR_CUS")).AsDecimal()));
    // Set before posta(), because the row events work during the post.
    m_eventos->recalculaMargens = true;
    if (!m_eventos->posta()) {
        // The panel stays open after a failed post, so what was typed is still on screen.
        m_ctx.dialogosEmUso()->Confirma(m_eventos->erro(), QStringLiteral("Mensagem"), 3);
        return;
    }
    fechaProduto();
}

void TfrmMercadorias_AjustaPrecoBD_v2::btnCancelarAjusteClick()
{
    vk::db::Table& t = tblMerca();
    // Cancel also drops a quantity that edtEstoqueExit has already put into the row, since that
    // was never posted. In Browse there is no edit to drop.
    if (t.State() != vk::db::DataSetState::Browse)
        t.Cancel();
    fechaProduto();
}

void TfrmMercadorias_AjustaPrecoBD_v2::montaPaginaTxt()
{
    auto* g = new QGridLayout(tabtxt);
    edtArq = edit(tabtxt, "edtArq", 520);
    btnEndereco = botaoTexto(tabtxt, "btnEndereco", QString());
    edtPosIni = edit(tabtxt, "edtPosIni", 80);
    edtTamB = edit(tabtxt, "edtTamB", 80);
    edtPosI = edit(tabtxt, "edtPosI", 80);
    edtTamV = edit(tabtxt, "edtTamV", 80);
    btnProsImport = botaoTexto(tabtxt, "btnProsImport", QStringLiteral("Importar arquivo"));
    btnImpLog = botaoTexto(tabtxt, "btnImpLog", QStringLiteral("Imprimir log"));
    btnReverteProcesso = botaoTexto(tabtxt, "btnReverteProcesso", QStringLiteral("Reverter processo"));
    lblStatus = new QLabel(tabtxt);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus2 = new QLabel(tabtxt);
    lblStatus2->setObjectName(QStringLiteral("lblStatus2"));
    Porcento = new QProgressBar(tabtxt);
    Porcento->setObjectName(QStringLiteral("Porcento"));
    // The maximum has to agree with the n % 500 of the import; Porcento2 pairs in the same way
    // with the n % 100 of the revert.
    Porcento->setRange(0, 500);
    Porcento2 = new QProgressBar(tabtxt);
    Porcento2->setObjectName(QStringLiteral("Porcento2"));
    Porcento2->setRange(0, 100);
    Porcento->setMaximumWidth(520);
    Porcento2->setMaximumWidth(520);
    // Row counter of the layout: the label uses l and the widget beside it moves l on. The path
    // takes row 0, the four numbers rows 1 to 4, the buttons row 5 and the two progress bars rows
    // 6 and 7, which leaves row 8 to stretch.
    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("Origem do arquivo"), tabtxt), l, 0);
    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(edtArq);
    arquivo->addWidget(btnEndereco);
    arquivo->addStretch();
    g->addLayout(arquivo, l++, 1);
    // The names are easily confused: edtPosIni and edtTamB describe the barcode, edtPosI and
    // edtTamV the value. btnProsImportClick passes them in this same order.
    const std::pair<const char*, QLineEdit*> numeros[] = {{"Posição do código de barras", edtPosIni},
                                                          {"Tamanho do código de barras", edtTamB},
                                                          {"Posição do valor", edtPosI},
                                                          {"Tamanho do valor", edtTamV}};
    for (const auto& [titulo, e] : numeros) {
        g->addWidget(new QLabel(QString::fromUtf8(titulo), tabtxt), l, 0);
        g->addWidget(e, l++, 1);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnProsImport);
    botoes->addWidget(btnImpLog);
    botoes->addWidget(btnReverteProcesso);
    botoes->addStretch();
    g->addLayout(botoes, l++, 1);
    g->addWidget(lblStatus, l, 0);
    g->addWidget(Porcento, l++, 1);
    g->addWidget(lblStatus2, l, 0);
    g->addWidget(Porcento2, l++, 1);
    g->setRowStretch(l, 1);
    g->setColumnStretch(1, 1);
    connect(btnEndereco, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnEnderecoClick);
    connect(btnProsImport, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnProsImportClick);
    connect(btnImpLog, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnImpLogClick);
    connect(btnReverteProcesso, &QToolButton::clicked, this, &TfrmMercadorias_AjustaPrecoBD_v2::btnReverteProcessoClick);
}

void TfrmMercadorias_AjustaPrecoBD_v2::entraPaginaTxt()
{
    // Reading the stored positions can throw, for instance over the file; the message is shown and
    // the fields keep their present text.
    try {
        const QStringList l = vk::importa::lePosicoes(pastaPrograma);
        // The order is that of the lines returned by lePosicoes: the path first, then the four
        // numbers. value(i) gives an empty text for a missing line, so a short list clears the
        // remaining fields instead of failing.
        QLineEdit* campos[] = {edtArq, edtPosIni, edtTamB, edtPosI, edtTamV};
        for (int i = 0; i < 5; ++i)
            campos[i]->setText(l.value(i));
    } catch (const std::exception& e) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(e.what()), QStringLiteral("Erro de sistema"), 3);
    }
}

void TfrmMercadorias_AjustaPrecoBD_v2::btnEnderecoClick()
{
    const QStringList arquivos =
        vk::core::escolheArquivosAbrir(QStringLiteral("Localizar arquivo texto"), QString(), QStringLiteral("Arquivo Texto|*.txt"), this);
    // An empty list means that nothing was chosen, and the path already typed is kept.
    if (!arquivos.isEmpty())
        edtArq->setText(arquivos.first());
}

// Runs only after a confirmation, with the path and positions as they stand in the fields. Errors
// arrive as exceptions: the status is then cleared, so that it does not go on saying that work is
// in progress.
void TfrmMercadorias_AjustaPrecoBD_v2::btnProsImportClick()
{
    if (!ConfirmaSimNao(QStringLiteral(" Atualizar Dados ?")))
        return;
    lblStatus->setText(QStringLiteral("Processando...   "));
    Porcento->setValue(0);
    try {
        // The callback gets a running count and not a percentage, so the bar goes round: 499
        // nearly fills it, 500 puts it back to 0 and 501 shows 1.
        vk::importa::importaPrecos(m_ctx, pastaPrograma, edtArq->text().trimmed(),
                                   {edtPosIni->text(), edtTamB->text(), edtPosI->text(), edtTamV->text()},
                                   [this](int n) { Porcento->setValue(n % 500); });
        lblStatus->setText(QString::fromUtf8("Atualização concluída...  "));
    } catch (const std::exception& e) {
        lblStatus->clear();
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(e.what()), QStringLiteral("Erro de sistema"), 3);
    }
    // The import is not given this table, so its loaded rows may hold old prices. It is reread
    // after a failure too, but only in Browse, which leaves a product open for editing alone. The
    // pointer is tested because the table may not exist yet.
    if (m_tblMerca && m_tblMerca->State() == vk::db::DataSetState::Browse)
        m_tblMerca->Refresh();
}

// Counterpart of the import with its own label and bar. It takes just the program folder, so the
// path and positions on screen have no effect on what is reverted.
void TfrmMercadorias_AjustaPrecoBD_v2::btnReverteProcessoClick()
{
    if (!ConfirmaSimNao(QStringLiteral(" Reverter Processo ?")))
        return;
    lblStatus2->setText(QStringLiteral("Processando...   "));
    Porcento2->setValue(0);
    try {
        vk::importa::reverteImportacao(m_ctx, pastaPrograma, [this](int n) { Porcento2->setValue(n % 100); });
        lblStatus2->setText(QString::fromUtf8("Reversão concluída...  "));
    } catch (const std::exception& e) {
        lblStatus2->clear();
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(e.what()), QStringLiteral("Erro de sistema"), 3);
    }
    if (m_tblMerca && m_tblMerca->State() == vk::db::DataSetState::Browse)
        m_tblMerca->Refresh();
}

// Reads the log, looks up the name of each product and prints the list sorted by name. The log is
// read before the report is opened, so a failure leaves no half-begun report.
void TfrmMercadorias_AjustaPrecoBD_v2::btnImpLogClick()
{
    QList<vk::importa::LinhaLog> linhas;
    try {
        linhas = vk::importa::leLog(pastaPrograma);
    } catch (const std::exception& e) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(e.what()), QStringLiteral("Erro de sistema"), 3);
        return;
    }
    struct Impressa {
        qint64 barras;
        QString nome;
        Decimal velho, novo;
    };
    QList<Impressa> itens;
    TdtmAplicativo& api = m_ctx.modAplicativo();
    for (const auto& l : linhas) {
        const QVariantMap p = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("cod_bar = :b"), {{QStringLiteral("b"), l.barras}},
                                                QStringLiteral("nom_mer, cod_red"), QStringLiteral("cod_bar"));
        // Eighteen digits always fit in a qint64, whose largest value has nineteen. Being a
        // number, the barcode prints without leading zeros, and one with no digits prints as 0.
        itens.append({SoNumeros(l.barras).left(18).toLongLong(), p.value(QStringLiteral("NOM_MER")).toString().trimmed(),
                      Decimal::fromUnits(l.velho, 2), Decimal::fromUnits(l.novo, 2)});
    }
    // Lines with the same name keep the order of the log. A product without a name in the result
    // has an empty text and so comes first.
    std::stable_sort(itens.begin(), itens.end(), [](const Impressa& a, const Impressa& b) { return a.nome < b.nome; });
    const QString titulo = QStringLiteral("Relatorio de log de produtos atualizados");
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    auto valor = [](const Decimal& v) { return TfrmFuncoesAplicativo::formataNumero(QStringLiteral("#,##0.00"), v.toDouble()); };
    TfrmRdp& r = *frmRdp;
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    r.RDPAbrir(true, 6, 135, 1, 66, hoje);
    r.RDPCabecalho(titulo);
    r.RDPAjustaLinha(10, QString::fromUtf8("Código Barras"), E);
    r.RDPAjustaLinha(30, QStringLiteral("Produto"), E);
    r.RDPAjustaLinha(105, QStringLiteral("Valor anterior"), D);
    r.RDPAjustaLinha(125, QStringLiteral("Valor atual"), D);
    // The RDPAjustaLinha calls above gather the captions in LinhaImpressao, so they have to come
    // before this read. The returned number is the line where printing goes on.
    int linha = r.RDPTitulo(2, 6, {r.LinhaImpressao, RepeteTexto(QStringLiteral("-"), r.LarguraRelatorio)});
    if (!itens.isEmpty()) {
        if (linha > r.UltimaLinha - 3) {
            r.RDPRodape();
            r.RDPCabecalho(titulo);
            linha = r.RDPTitulo(0, 0, {});
        }
        r.RDPLinha(linha++, 10, false, E, QStringLiteral("Produtos Alterados"));
        r.RDPLinha(linha++, 10, false, E, RepeteTexto(QStringLiteral("-"), 40));
    }
    for (const Impressa& i : itens) {
        if (linha > r.UltimaLinha - 1) {
            r.RDPRodape();
            r.RDPCabecalho(titulo);
            // The counter still holds the position on the finished page, so it has to be taken
            // anew from RDPTitulo.
            linha = r.RDPTitulo(0, 0, {});
        }
        r.RDPAjustaLinha(10, QString::number(i.barras), E);
        r.RDPAjustaLinha(30, i.nome, E);
        r.RDPAjustaLinha(105, valor(i.velho), D);
        r.RDPAjustaLinha(125, valor(i.novo), D);
        r.RDPPrintAjuste(linha++);
    }
    // The last page gets its footer here, as the loop writes one only when it changes page; the
    // report is closed after that.
    r.RDPRodape();
    r.RDPFechar();
}
