// The product register's editing workflow: the one-row edit table, browse and edit, the quick
// searches, new products with their defaults and internal barcode, the duplicate checks and
// the small search buttons.
#include "frmMercadorias_V2.h"

#include "registers/products/rules/CodigoBarrasInterno.h"
#include "registers/products/rules/ProdutoGravacao.h"
#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "core/rules/NfePendente.h"
#include "data/ChavesCadastro.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/ModalDoor.h"
#include "platform/ui/NumberFormat.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString kPerguntaVoltar = QString::fromUtf8("Você esta cancelando a inclusão/alteração do cadastro\n\rdeseja finalizar?");
const QString kPerguntaFechar = QString::fromUtf8("Você esta cancelando a inclusão/alteração do cadastro\n\rdeseja finalizar ?");

// The folder name is joined straight onto pastaPrograma, so that value has to end with a
// separator. With no dialogos the path becomes the relative "Fotos/".
QString pastaFotos(const Tger_uteis* dialogos)
{
    return (dialogos ? dialogos->pastaPrograma : QString()) + QStringLiteral("Fotos/");
}

} // namespace

// ---- The one-row edit table ----

bool TFrmMercadorias_V2::Open_close_mercadorias(int codigo, const QString& acao)
{
    vk::db::Table& t = *m_tabela;
    const QString a = acao.toLower();
    if (a == QLatin1String("open")) {
        if (!t.Active())
            t.Open();
    } else if (a == QLatin1String("close")) {
        // The edit ends here, whichever way: its lock is no longer held.
        m_aplicativo.liberaBloqueio(nomeBloqueio());
        if (t.Active())
            t.Close();
    } else if (a == QLatin1String("ativa")) {
        t.setCondicao(QStringLiteral("cod_red = :cod"), {{QStringLiteral("cod"), codigo}});
    } else if (a == QLatin1String("desativa")) {
        // Nothing is read until the next product is chosen.
        t.setCondicao(QStringLiteral("cod_red = :cod"), {{QStringLiteral("cod"), 0}});
    } else if (a == QLatin1String("edit")) {
        // Closing first gives up the lock of the product edited before, so the window does not
        // hold two at a time.
        Open_close_mercadorias(codigo, QStringLiteral("close"));
        // Two workstations never edit one product at once: the row stays locked until the
        // edit ends, across the commits made meanwhile.
        if (!m_aplicativo.blockRecnoMercadoria(codigo, true)) {
            vk::ui::ShowMessage(QString::fromUtf8(kMsgProdutoEmEdicao));
            // The table is already closed here; pointing its condition at code 0 keeps the refused
            // product from being read by a later "open".
            Open_close_mercadorias(codigo, QStringLiteral("desativa"));
            return false;
        }
        // Registered only after the first lock succeeded. The callback captures this window, so
        // the "close" that releases the name must come before the window is destroyed.
        m_aplicativo.mantemBloqueio(nomeBloqueio(), [this] { return bloqueiaProdutoEmEdicao(); });
        Open_close_mercadorias(codigo, QStringLiteral("ativa"));
        Open_close_mercadorias(codigo, QStringLiteral("open"));
        // The row can be gone although the lock call succeeded, for instance when the list still
        // shows a product deleted elsewhere. The edit is then undone completely: name released,
        // transaction rolled back, false returned.
        if (t.IsEmpty()) {
            Open_close_mercadorias(codigo, QStringLiteral("close"));
            m_aplicativo.dtmRollback();
            return false;
        }
        t.Edit();
    } else if (a == QLatin1String("cancel")) {
        // Read before Cancel, because cancelling takes the table out of its edit or insert state.
        // Without a pending row there is no rollback, so a "cancel" in browse leaves the
        // transaction alone.
        const bool pendente = t.Active() && t.State() != vk::db::DataSetState::Browse;
        if (pendente)
            t.Cancel();
        Open_close_mercadorias(codigo, QStringLiteral("close"));
        Open_close_mercadorias(codigo, QStringLiteral("desativa"));
        // Releases the edit lock.
        if (pendente)
            m_aplicativo.dtmRollback();
    } else if (a == QLatin1String("post")) {
        // If Post throws, the two steps below do not run: the table stays open and its lock name
        // stays registered.
        t.Post();
        Open_close_mercadorias(codigo, QStringLiteral("close"));
        Open_close_mercadorias(codigo, QStringLiteral("desativa"));
    } else if (a == QLatin1String("append")) {
        // The code is taken before anything is typed; a cancelled insert leaves a gap. A code a
        // product already holds is passed over.
        const int novo = vk::dados::proximaChaveLivre(m_aplicativo, QStringLiteral("GERA_CODIGO_MERCADORIA"),
                                                      QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED"));
        // The condition is set to the new code before opening, so the table opens without another
        // product's row and the appended row matches the condition once COD_RED is filled in.
        Open_close_mercadorias(novo, QStringLiteral("close"));
        Open_close_mercadorias(novo, QStringLiteral("ativa"));
        Open_close_mercadorias(novo, QStringLiteral("open"));
        t.Append();
        t.FieldByName(QStringLiteral("COD_RED")).setValue(novo);
    }
    return true;
}

// The lock and the row come first; when "edit" answers false, the opened values, the linked data
// and the controls are left as they were. Callers switch the window to mode 2 only after a true
// answer.
bool TFrmMercadorias_V2::Load_dados_para_edicao(int codigo)
{
    if (!Open_close_mercadorias(codigo, QStringLiteral("edit")))
        return false;
    const int casas = m_aplicativo.CasasDecimaisVenda;
    // The opened values are kept at the precision their fields work with, so digits beyond it do
    // not look like a change later. A stock of 2.0004 is kept as 2.000, and with two sale decimals
    // a second price of 19.991 is kept as 19.99.
    estoqueAberto = ArredondaCasas(3, valorCampo(QStringLiteral("QTD_EST")));
    // In four-decimal mode the first price lives in VLR_VEN_4, so that column is remembered in
    // place of VLR_VEN.
    venda1Aberto = m_cfg.quatroCasas ? ArredondaCasas(4, valorCampo(QStringLiteral("VLR_VEN_4")))
                                     : ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN")));
    venda2Aberto = ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN_2")));
    venda3Aberto = ArredondaCasas(casas, valorCampo(QStringLiteral("VLR_VEN_3")));
    valoresAbertos = true;
    recalcula = true;
    load_grava_dados_vinculados(QStringLiteral("Load"), QString::number(codigo));
    vinculos().carrega();
    AtualizaExibicao();
    return true;
}

// The flag is cleared together with the values because zero is also a valid opened stock or price;
// only valoresAbertos tells "opened at zero" from "nothing opened".
void TFrmMercadorias_V2::esqueceValores()
{
    estoqueAberto = venda1Aberto = venda2Aberto = venda3Aberto = vk::Decimal();
    valoresAbertos = false;
}

vk::Decimal TFrmMercadorias_V2::valorCampo(const QString& coluna)
{
    return m_tabela->Active() ? m_tabela->FieldByName(coluna).AsDecimal() : vk::Decimal();
}

// Does nothing when the table is closed or in browse, so buttons can call it without testing the
// mode themselves.
void TFrmMercadorias_V2::defineCampo(const QString& coluna, const QVariant& valor)
{
    if (!m_tabela->Active() || m_tabela->State() == vk::db::DataSetState::Browse)
        return;
    // The typed texts go into the row first. Without this step the carrega below would refill the
    // controls from the row and lose what the user typed but had not yet stored.
    vinculos().grava();
    m_tabela->FieldByName(coluna).setValue(valor);
    vinculos().carrega();
}

// Works in an operation of its own, which is marked as saved only when the library reports a
// result above zero.
void TFrmMercadorias_V2::rodaFilaEstoque()
{
    if (!biblioteca())
        return;
    Operacao op(parametros().contexto);
    op.aplicativo();
    if (biblioteca()->Ajusta_Mercadoria_do_Log_() > 0)
        Tger_uteis::gravou(op);
}

// The name is built from the window's address in hexadecimal, so two open product windows never
// share one: a window at 0x1f40 uses "MERCADORIAS:1f40". It does not contain the product code, so
// "close" can release the lock whatever code it was given.
QString TFrmMercadorias_V2::nomeBloqueio() const
{
    return QStringLiteral("MERCADORIAS:%1").arg(quintptr(this), 0, 16);
}

// Answering true when there is nothing to lock means "no conflict". An inserted row falls in this
// case too, since its state is not Edit.
bool TFrmMercadorias_V2::bloqueiaProdutoEmEdicao()
{
    // Only a product still in edit locks its row again (a posted one is being saved).
    if (!m_tabela->Active() || m_tabela->State() != vk::db::DataSetState::Edit)
        return true;
    return m_aplicativo.blockRecnoMercadoria(m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger(), true);
}

// ---- Defaults of a new product ----

void TFrmMercadorias_V2::AjustaValoresZero()
{
    vk::db::Table& t = *m_tabela;
    // The default of a lookup column is the first entry of its combo, so it follows the order of
    // the list. With no combo or an empty list it is 0, which ICM_PROG stores as the text "0".
    auto primeiro = [this](const char* coluna) -> QVariant {
        auto* c = qobject_cast<QComboBox*>(campo(QLatin1String(coluna)));
        return c && c->count() > 0 ? c->itemData(0) : QVariant(0);
    };
    auto set = [&t](const char* coluna, const QVariant& v) { t.FieldByName(QLatin1String(coluna)).setValue(v); };
    set("COD_PRO_CAS", 0);
    set("DEP_MER", primeiro("DEP_MER").toInt());
    set("ICM_PROG", primeiro("ICM_PROG").toString());
    set("COD_TRI_ICM", primeiro("COD_TRI_ICM").toInt());
    set("COD_TRI_PC", primeiro("COD_TRI_PC").toInt());
    set("COD_TRI_NFCE", primeiro("COD_TRI_NFCE").toInt());
    for (const char* c : {"COD_LIST_SERV", "COD_NCM", "COD_FOR", "GARANTIA", "CFOP_EST", "CFOP_FORA", "COD_NAT_REC"})
        set(c, 0);
    for (const char* c : {"QTD_EST", "QTD_EST_2", "QTD_MIN", "QTD_EST_MAX", "EST_PED_COM", "QTD_EST_PEND", "CUSTO_OPE",
                          "VLR_COM_4", "VLR_COM", "VLR_CUS", "LUCRO", "LUCRO2", "LUCRO3", "VLR_VEN", "VLR_VEN_2", "VLR_VEN_3",
                          "VLR_VEN_4", "COMISSAO", "COM_VLR_V1", "COM_VLR_V2", "COM_VLR_V3", "PESO_BRU", "PESO_LIQ",
                          "BASE_ICM_ST_RET", "IND_UNI_TRIB", "ALIQ_ICMS", "IPI_MER", "VLR_VEN_M", "DIF_ICM", "PERC_FRE",
                          "QTD_INI_INV", "ALIQ_MVA", "VLR_PROMO", "ALIQ_IR"})
        set(c, 0);
    set("UNI_MER", QStringLiteral("UN"));
    set("UNI_BAL", QStringLiteral("U"));
    for (const char* c : {"CTRL_PER_PROMO", "ATO_COOP", "PIS_COFINS_FONTE", "CAD_RECEITA", "PRO_SERVICO", "TEM_GRADE", "PRO_BALANCA"})
        set(c, QStringLiteral("F"));
    set("PRO_EST", QStringLiteral("T"));
    set("PRO_ATIVO", QStringLiteral("T"));
    set("DATA_CAD", QDate::currentDate());
    // Loads under the code just taken, so the linked sub-registers do not go on showing the
    // product edited before.
    load_grava_dados_vinculados(QStringLiteral("Load"), t.FieldByName(QStringLiteral("COD_RED")).AsString());
    // Internal barcode from the sequences.
    lstSequencias->hide();
    // The number of configured sequences decides: none leaves COD_BAR as it is, one fills it at
    // once, two or more let the user pick from the list, whose click ends in lstSequenciasClick.
    const int n = vk::produto::sequenciasCodigoBarras(parametros().contexto.atual(&Contexto::config));
    if (n == 1) {
        try {
            set("COD_BAR", vk::produto::proximoCodigoBarras(parametros().contexto.atual(&Contexto::config), m_aplicativo, 1));
        } catch (const vk::db::DbError& e) {
            Tger_uteis::mostraFalhaGravacao(e.message()); // the product goes on without a barcode
        }
    } else if (n >= 2) {
        // Emptied first so that list positions match the sequences again; lstSequenciasClick
        // derives the sequence number from the position.
        lstSequencias->clear();
        lstSequencias->addItems(vk::produto::listaSequencias(parametros().contexto.atual(&Contexto::config)));
        lstSequencias->show();
        lstSequencias->raise();
    }
}

void TFrmMercadorias_V2::lstSequenciasClick(int indice)
{
    lstSequencias->hide();
    // The count is read again from the current configuration, which may have changed since the
    // list was filled. With three sequences, positions 0 to 2 are accepted.
    if (indice < 0 || indice >= vk::produto::sequenciasCodigoBarras(parametros().contexto.atual(&Contexto::config)))
        return;
    try {
        // Positions start at 0 and sequences at 1, so the first line asks for sequence 1. The
        // barcode is obtained before defineCampo runs, so a database error leaves COD_BAR
        // unchanged.
        defineCampo(QStringLiteral("COD_BAR"), vk::produto::proximoCodigoBarras(parametros().contexto.atual(&Contexto::config), m_aplicativo, indice + 1));
    } catch (const vk::db::DbError& e) {
        Tger_uteis::mostraFalhaGravacao(e.message());
    }
    focaCampo(QStringLiteral("COD_BAR"));
}

// ---- Derived display ----

void TFrmMercadorias_V2::AtualizaExibicao()
{
    if (!m_tabela->Active() || m_tabela->IsEmpty())
        return;
    vk::db::Table& t = *m_tabela;
    // Photo.
    const QString foto = t.FieldByName(QStringLiteral("FOTO_PRODUTO")).AsString().trimmed();
    // Stays null when there is no photo name or the file does not exist, and setting a null pixmap
    // clears the photo of the product shown before.
    QPixmap imagem;
    if (!foto.isEmpty() && QFileInfo::exists(pastaFotos(dialogos()) + foto))
        imagem.load(pastaFotos(dialogos()) + foto);
    imgFoto->setPixmap(imagem);
    // Depends on the column and not on the file, so a photo name whose file is missing can still
    // be removed.
    btnEliminaFoto->setVisible(!foto.isEmpty());
    // Commission per price.
    lblComissao1->setText(QString::fromUtf8("Comissão: ") + t.FieldByName(QStringLiteral("COM_VLR_V1")).AsString() + QStringLiteral(" %"));
    lblComissao2->setText(QString::fromUtf8("Comissão: ") + t.FieldByName(QStringLiteral("COM_VLR_V2")).AsString() + QStringLiteral(" %"));
    lblComissao3->setText(QString::fromUtf8("Comissão: ") + t.FieldByName(QStringLiteral("COM_VLR_V3")).AsString() + QStringLiteral(" %"));
    // Goods on approval.
    const int codigo = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
    // Remains 0 when consulta_condicional has no row for the product, so the label shows zero and
    // not the previous product's figure.
    double condicional = 0;
    if (const auto q = m_aplicativo.abreSelecao(QStringLiteral("consulta_condicional"), QStringLiteral("cod_mer = :c"), {{QStringLiteral("c"), codigo}},
                                                {}, QStringLiteral("QTD_COND"));
        !q->Eof())
        condicional = q->FieldByName(QStringLiteral("QTD_COND")).AsFloat();
    lblCondicional->setText(vk::ui::formatNumber(condicional, 3, TfrmCadastroPadrao::formatoNumeros()));
    const Contexto& ctx = parametros().contexto;
    // Stays zero in a shop that does not issue NF-e, which also spares it the search through the
    // pending notes.
    vk::Decimal pendente;
    if (vk::vendas::emiteNfe(ctx))
        pendente = vk::vendas::estoquePendente(ctx, vk::vendas::notasForaDasVendas(ctx, false).pendentes, codigo).value(codigo);
    lblNfePendente->setText(vk::ui::formatNumber(pendente, 3, TfrmCadastroPadrao::formatoNumeros()));
    edtCodForExit();
}

// The supplier code is taken from the row, which is why btnLocalizaFornecedorClick stores it
// before calling. Code 0 or a closed table hides the label; a code with no matching supplier
// leaves the label visible but empty.
void TFrmMercadorias_V2::edtCodForExit()
{
    const int fornecedor = m_tabela->Active() && !m_tabela->IsEmpty() ? m_tabela->FieldByName(QStringLiteral("COD_FOR")).AsInteger() : 0;
    QString texto;
    if (fornecedor > 0) {
        const auto q = m_aplicativo.abreSelecao(QStringLiteral("FORNECEDORES"), QStringLiteral("codigo = :c"), {{QStringLiteral("c"), fornecedor}},
                                                {}, QStringLiteral("FAN_FOR, CNPJ"));
        if (!q->Eof())
            texto = q->FieldByName(QStringLiteral("FAN_FOR")).AsString() + QStringLiteral("  ") + q->FieldByName(QStringLiteral("CNPJ")).AsString();
    }
    lblFornecedor->setText(texto);
    lblFornecedor->setVisible(fornecedor > 0);
}

// ---- Browse and edit ----

void TFrmMercadorias_V2::focaCampo(const QString& coluna)
{
    if (QWidget* w = campo(coluna)) {
        // Climbs from the control to the page that holds it, since controls may sit inside nested
        // containers. The page is made current first because a control on a hidden page cannot
        // take the focus.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (pgcMercadorias->indexOf(p) >= 0) {
                pgcMercadorias->setCurrentWidget(p);
                break;
            }
        w->setFocus();
    }
}

// Puts the user back where the last product was opened from; after an insert, or before any
// search, that is the grid.
void TFrmMercadorias_V2::focaPesquisa()
{
    if (ultimaPesquisa == QLatin1String("CODBARRAS"))
        edtPesquisaBarras->setFocus();
    else if (ultimaPesquisa == QLatin1String("CODREDUZIDO"))
        edtPesquisaReduzido->setFocus();
    else
        grid->setFocus();
}

// The order matters: the opened values of the previous product are dropped, the row is appended
// with its code, the defaults are written into it, and only then are the controls loaded from it.
void TFrmMercadorias_V2::btnIncluirClick()
{
    if (modo() != 1)
        return;
    Habilita_desabilita_painel(2);
    ultimaPesquisa = QStringLiteral("INCLUIR");
    esqueceValores();
    Open_close_mercadorias(0, QStringLiteral("append"));
    AjustaValoresZero();
    vinculos().carrega();
    AtualizaExibicao();
    pgcMercadorias->setCurrentIndex(0);
    focaCampo(QStringLiteral("COD_BAR"));
}

void TFrmMercadorias_V2::btnEditarClick()
{
    if (modo() != 1)
        return;
    const int codigo = chaveAtual();
    if (codigo <= 0)
        return;
    // Loaded before the mode changes, so a product locked elsewhere leaves the window in browse.
    if (!Load_dados_para_edicao(codigo))
        return;
    Habilita_desabilita_painel(2);
    pgcMercadorias->setCurrentIndex(0);
    focaCampo(QStringLiteral("COD_BAR"));
}

void TFrmMercadorias_V2::btnCancelarClick()
{
    if (!confirmaDescarte())
        return;
    // The pending row is cancelled before the mode returns to browse; the stock queue runs after
    // that, when the edit and its lock are over.
    Open_close_mercadorias(0, QStringLiteral("cancel"));
    esqueceValores();
    lstSequencias->hide();
    Habilita_desabilita_painel(1);
    rodaFilaEstoque();
    focaPesquisa();
    // A window opened in pre-fill mode exists for one product, so cancelling that product also
    // ends the dialog.
    if (preenchimento)
        done(QDialog::Rejected);
}

// Closing can pass here more than once, because Voltar, the close button and reject() all call it
// and QDialog's close handling itself calls reject(). m_fechando makes the layouts, the label
// model and FormClose run a single time.
void TFrmMercadorias_V2::fechaComResultado()
{
    if (m_fechando)
        return;
    m_fechando = true;
    if (dialogos()) {
        dialogos()->Add_matriz_Acesso_rapido(parametros().chaveForm, QStringLiteral("Zerar"), {}, {});
        dialogos()->ConfigColunasGrid(gridLogEstoque, QStringLiteral("Save"), parametros().chaveForm, true);
        dialogos()->ConfigColunasGrid(gridLogPrecos, QStringLiteral("Save"), parametros().chaveForm, true);
    }
    // The grids' column layouts are saved above while both log queries are still open; the queries
    // are closed only afterwards.
    qryLogEstoque->Close();
    qryLogPrecos->Close();
    if (parametros().contexto.atual(&Contexto::config) && cmbModeloEtiqueta) {
        Operacao op(parametros().contexto);
        op.usa(m_aplicativo);
        // What is stored is the position in the combo, not the model's name, so it refers to
        // another model if the order of the list changes.
        parametros().contexto.atual(&Contexto::config)->Grava_Valor_Referencia(QStringLiteral("Mod_Etiq_item_index"), QString::number(cmbModeloEtiqueta->currentIndex()));
        Tger_uteis::gravou(op);
    }
    FormClose();
}

void TFrmMercadorias_V2::btnVoltarClick()
{
    // While editing, the question comes before anything is undone, so answering no leaves the edit
    // exactly as it was.
    if (modo() == 2) {
        if (!dialogos()->Confirma(kPerguntaVoltar, QStringLiteral("Pergunta"), 12))
            return;
        Open_close_mercadorias(0, QStringLiteral("cancel"));
        Habilita_desabilita_painel(1);
    }
    fechaComResultado();
    done(preenchimento ? QDialog::Rejected : QDialog::Accepted);
}

void TFrmMercadorias_V2::closeEvent(QCloseEvent* e)
{
    // m_fechando keeps the question from being asked again when the close was already accepted
    // through another path.
    if (modo() == 2 && !m_fechando) {
        if (!dialogos()->Confirma(kPerguntaFechar, QStringLiteral("Pergunta"), 12)) {
            // Ignoring the event keeps the window open with the edit untouched.
            e->ignore();
            return;
        }
        Open_close_mercadorias(0, QStringLiteral("cancel"));
        Habilita_desabilita_painel(1);
    }
    fechaComResultado();
    TfrmCadastroPadrao::closeEvent(e);
}

// Escape in a dialog ends up here, so during an edit it neither closes the window nor discards
// what was typed.
void TFrmMercadorias_V2::reject()
{
    // The window closes through Voltar or its close button, which ask first while editing.
    if (modo() == 2 && !m_fechando)
        return;
    fechaComResultado();
    TfrmCadastroPadrao::reject();
}

// What works on the list of products is enabled only in browse (mode 1). The controls are tested
// for null, so a mode change that happens before they are created skips them.
void TFrmMercadorias_V2::aoMudarModo(int modo)
{
    const bool navegando = modo == 1;
    for (QToolButton* b : {btnLotesLista, btnScantech, btnGradeLista})
        if (b)
            b->setEnabled(navegando);
    if (btnProdutoComposto)
        btnProdutoComposto->setVisible(navegando && m_cfg.fichaProduto); // shown only in browse
    if (listFiltro)
        listFiltro->setEnabled(navegando);
    // One test stands for both search boxes, so they have to be created together.
    if (edtPesquisaBarras) {
        edtPesquisaBarras->setEnabled(navegando);
        edtPesquisaReduzido->setEnabled(navegando);
    }
    if (pgcMercadorias)
        pgcMercadorias->setCurrentIndex(0);
}

// ---- Quick searches ----

void TFrmMercadorias_V2::edtPesquisaBarrasExit()
{
    const QString texto = edtPesquisaBarras->text().trimmed();
    if (texto.isEmpty() || modo() != 1)
        return;
    QVariant achados;
    // This call leaves the number of matches in achados. The column list has to include COD_RED,
    // because the "Valores" call below fetches that column from this same search.
    biblioteca()->PesquisaMercadoria(QStringLiteral("Cod_bar"), texto, achados, {QStringLiteral("N"), QStringLiteral("N")},
                                             QStringLiteral("COD_RED,NOM_MER"));
    edtPesquisaBarras->clear();
    // Only a single match opens a product. Any other count starts a new one with the searched text
    // as its barcode.
    if (achados.toInt() != 1) {
        btnIncluirClick();
        // Runs after btnIncluirClick so that the searched text replaces a barcode the defaults may
        // have taken from a sequence. The sequence list is hidden next because the barcode is
        // already decided.
        defineCampo(QStringLiteral("COD_BAR"), texto.toUpper());
        lstSequencias->hide();
        ultimaPesquisa = QStringLiteral("INCLUIR");
        return;
    }
    QVariant codigo;
    // Reads COD_RED from the search made above; another PesquisaMercadoria between the two calls
    // would change what it answers.
    biblioteca()->PesquisaMercadoria(QStringLiteral("COD_RED"), QString(), codigo, {}, QStringLiteral("Valores"));
    if (!Load_dados_para_edicao(codigo.toInt()))
        return;
    Habilita_desabilita_painel(2);
    ultimaPesquisa = QStringLiteral("CODBARRAS");
    pgcMercadorias->setCurrentIndex(0);
    focaCampo(QStringLiteral("COD_BAR"));
}

void TFrmMercadorias_V2::edtPesquisaReduzidoExit()
{
    const QString texto = edtPesquisaReduzido->text().trimmed();
    if (texto.isEmpty() || modo() != 1)
        return;
    // A code is a number: anything else is simply not found.
    bool numero = false;
    // "0015" gives 15, while "12a" or a number too large for an int leaves numero false. The
    // library is then not asked, achados stays empty, counts as 0 and leads to the "not found"
    // message.
    const int codigo = texto.toInt(&numero);
    QVariant achados;
    if (numero && codigo > 0)
        biblioteca()->PesquisaMercadoria(QStringLiteral("Cod_Red"), QString::number(codigo), achados,
                                                 {QStringLiteral("N"), QStringLiteral("N")}, QStringLiteral("COD_RED,NOM_MER"));
    if (achados.toInt() != 1) {
        dialogos()->Confirma(QString::fromUtf8("Produto não localizado."), QStringLiteral("Mensagem"), 3);
        edtPesquisaReduzido->setFocus();
        return;
    }
    edtPesquisaReduzido->clear();
    if (!Load_dados_para_edicao(codigo))
        return;
    Habilita_desabilita_painel(2);
    ultimaPesquisa = QStringLiteral("CODREDUZIDO");
    pgcMercadorias->setCurrentIndex(0);
    focaCampo(QStringLiteral("COD_BAR"));
}

// ---- Duplicate checks ----

void TFrmMercadorias_V2::abreOutroProduto(int codigo, const QString& colunaFoco)
{
    Open_close_mercadorias(0, QStringLiteral("cancel"));
    esqueceValores();
    if (!Load_dados_para_edicao(codigo)) {
        Habilita_desabilita_painel(1);
        return;
    }
    pgcMercadorias->setCurrentIndex(0);
    focaCampo(colunaFoco);
}

void TFrmMercadorias_V2::edtCodBarExit()
{
    if (modo() != 2 || !m_tabela->Active())
        return;
    // Taken from the control, because the typed text may not be in the row yet.
    const QString texto = vinculos().texto(campo(QStringLiteral("COD_BAR"))).trimmed();
    if (texto.isEmpty())
        return;
    // The product's own code is passed along so that its stored barcode does not count as a
    // duplicate of itself.
    const int atual = m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger();
    const int outro = vk::produto::outroProdutoCom(m_aplicativo, QStringLiteral("COD_BAR"), texto, atual);
    if (outro <= 0)
        return;
    // A repeated barcode gives no choice: the message is shown and the other product opened. For a
    // repeated name or reference the user may decide to continue.
    dialogos()->Confirma(QString::fromUtf8("Este código já está cadastrado"), QStringLiteral("Mensagem"), 3);
    abreOutroProduto(outro, QStringLiteral("COD_BAR"));
}

void TFrmMercadorias_V2::edtNomMerExit()
{
    if (modo() != 2 || !m_tabela->Active())
        return;
    const QString texto = vinculos().texto(campo(QStringLiteral("NOM_MER")));
    if (texto.trimmed().isEmpty()) {
        // A blank name sends the focus straight back, so the user cannot move on from the field
        // without filling it in.
        focaCampo(QStringLiteral("NOM_MER"));
        return;
    }
    const int atual = m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger();
    const int outro = vk::produto::outroProdutoCom(m_aplicativo, QStringLiteral("NOM_MER"), texto, atual);
    if (outro <= 0)
        return;
    // Yes keeps the edit and accepts the repeated name; no discards what was typed and opens the
    // product that already has it.
    if (!dialogos()->Confirma(QString::fromUtf8("Este produto já está cadastrado.\r\nDeseja continuar ?"), QStringLiteral("Pergunta"), 12))
        abreOutroProduto(outro, QStringLiteral("NOM_MER"));
}

void TFrmMercadorias_V2::edtRefMerExit()
{
    // With lots the field holds a registration number, which products may share.
    if (modo() != 2 || !m_tabela->Active() || m_cfg.lotes)
        return;
    const QString texto = vinculos().texto(campo(QStringLiteral("REF_MER")));
    if (texto.trimmed().isEmpty())
        return;
    const int atual = m_tabela->FieldByName(QStringLiteral("COD_RED")).AsInteger();
    const int outro = vk::produto::outroProdutoCom(m_aplicativo, QStringLiteral("REF_MER"), texto, atual);
    if (outro <= 0)
        return;
    if (!dialogos()->Confirma(QString::fromUtf8("Produto já cadastrado,\r\ndeseja continuar? "), QStringLiteral("Pergunta"), 12))
        abreOutroProduto(outro, QStringLiteral("REF_MER"));
}

void TFrmMercadorias_V2::edtApeCupEnter()
{
    if (modo() != 2 || !m_tabela->Active())
        return;
    // Each entry replaces the control's text with the first 30 characters of the name as typed, so
    // a 42-character name loses its last 12. Only the control changes here, not the row.
    if (auto* e = qobject_cast<QLineEdit*>(campo(QStringLiteral("APE_CUP"))))
        e->setText(vinculos().texto(campo(QStringLiteral("NOM_MER"))).left(30));
}

// ---- Small buttons ----

void TFrmMercadorias_V2::btnLocalizaFornecedorClick()
{
    const int c = dialogos()->Busca_dados_padrao({QStringLiteral("Fornecedor")}).toInt();
    if (c > 0) {
        defineCampo(QStringLiteral("COD_FOR"), c);
        // The label is refreshed explicitly, since defineCampo updates the bound controls but not
        // this derived text.
        edtCodForExit();
    }
}

void TFrmMercadorias_V2::btnLocalizaDepartamentoClick()
{
    const int c = dialogos()->Busca_dados_padrao({QStringLiteral("Departamento")}).toInt();
    if (c > 0)
        defineCampo(QStringLiteral("DEP_MER"), c);
}

void TFrmMercadorias_V2::btnLocalizaProdutoCasadoClick()
{
    const int c = dialogos()->Busca_dados_padrao({QStringLiteral("produto")}).toInt();
    if (c > 0)
        defineCampo(QStringLiteral("COD_PRO_CAS"), c);
}

void TFrmMercadorias_V2::btnEliminaProdutoCasadoClick()
{
    defineCampo(QStringLiteral("COD_PRO_CAS"), 0);
}

void TFrmMercadorias_V2::btnEliminaCfopClick()
{
    defineCampo(QStringLiteral("CFOP_EST"), 0);
    defineCampo(QStringLiteral("CFOP_FORA"), 0);
}

void TFrmMercadorias_V2::btnCustosClick()
{
    if (const int c = chaveAtual(); c > 0)
        if (Tger_uteis* d = dialogos()) d->apresenta(biblioteca()->chama_tela_ver_custos(c));
}

void TFrmMercadorias_V2::btnScantechClick()
{
    dialogos()->Busca_dados_padrao({QStringLiteral("clube_Scantech")});
}

// ---- Moving through the tabs ----

void TFrmMercadorias_V2::ligaEventosEdicao()
{
    aoEvento(edtPesquisaBarras, QEvent::FocusIn, [this] { edtPesquisaBarras->clear(); });
    aoEvento(edtPesquisaReduzido, QEvent::FocusIn, [this] { edtPesquisaReduzido->clear(); });
    // Leaving the list without a click closes it and takes no number from any sequence.
    aoEvento(lstSequencias, QEvent::FocusOut, [this] { lstSequencias->hide(); });
}

void TFrmMercadorias_V2::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enterNoUltimoCampo()) {
        // The base handler is not called on this path, so the key is recorded here.
        m_ultimaTecla = 13;
        e->accept();
        return;
    }
    TfrmCadastroPadrao::keyPressEvent(e);
}

// Answers true only when it changed the tab; false hands Enter to the base handler, as happens on
// a field that is not the last one and on tabs with no following step.
bool TFrmMercadorias_V2::enterNoUltimoCampo()
{
    if (modo() != 2 || !pgcMercadorias)
        return false;
    QWidget* atual = focusWidget();
    QWidget* aba = pgcMercadorias->currentWidget();
    // Multi-line texts are left out because Enter starts a new line in them.
    if (!atual || !aba || !aba->isAncestorOf(atual) || qobject_cast<QPlainTextEdit*>(atual) || qobject_cast<QTextEdit*>(atual))
        return false;
    // The field's control may be a date edit's inner line edit.
    QWidget* controle = atual;
    // Climbs from the focused widget until it meets a bound control; reaching the top without one
    // means the focus is on something that is not a field.
    while (controle && !m_campos.values().contains(controle))
        controle = controle->parentWidget();
    if (!controle || !aba->isAncestorOf(controle))
        return false;
    // The fields a user reaches on a tab, in their order on it (one line each).
    const auto usavel = [](QWidget* w, QWidget* pagina) {
        // isVisibleTo asks whether the field would show on its page, so fields hidden by the
        // settings are passed over even when the page itself is not on screen.
        return pagina->isAncestorOf(w) && w->isVisibleTo(pagina) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    const auto posicao = [](QWidget* w, QWidget* pagina) {
        // Coordinates are mapped to the page so that fields in different containers can be
        // compared. The pair puts the height first: a field at y 100, x 200 comes after one at y
        // 100, x 10 and before one at y 130, x 10.
        const QPoint p = w->mapTo(pagina, QPoint(0, 0));
        return std::make_pair(p.y(), p.x());
    };
    const auto primeiro = [&](QWidget* pagina) {
        QWidget* melhor = nullptr;
        // m_campos is a hash with no useful order, so the first field is found by comparing
        // positions over all of it.
        for (QWidget* w : m_campos)
            if (usavel(w, pagina) && (!melhor || posicao(w, pagina) < posicao(melhor, pagina)))
                melhor = w;
        return melhor;
    };
    // One usable field placed after the current one is enough to show that this is not the last of
    // the tab.
    for (QWidget* w : m_campos)
        if (w != controle && usavel(w, aba) && posicao(w, aba) > posicao(controle, aba))
            return false;
    // One move between tabs: the page being left, the page to open and the column that should get
    // the focus there.
    struct Passo {
        QWidget* de;
        QWidget* para;
        QString coluna;
    };
    const Passo passos[] = {
        {tabPrincipal, tabTributos, QStringLiteral("COD_TRI_ICM")},
        {tabTributos, tabEstoque, QStringLiteral("QTD_EST")},
        {tabEstoque, tabValores, m_cfg.quatroCasas ? QStringLiteral("VLR_COM_4") : QStringLiteral("CUSTO_OPE")},
        {tabValores, tabAdicionais, QStringLiteral("DATA_CAD")},
    };
    for (const Passo& p : passos) {
        if (p.de != aba || !p.para)
            continue;
        pgcMercadorias->setCurrentWidget(p.para);
        QWidget* alvo = campo(p.coluna);
        // The preferred field may be hidden or disabled by the settings; the first usable field of
        // the page then takes its place. If there is none, the tab still changes and Enter counts
        // as handled.
        if (!alvo || !usavel(alvo, p.para))
            alvo = primeiro(p.para);
        if (alvo)
            alvo->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
