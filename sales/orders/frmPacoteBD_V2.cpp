/*
 * Takes a sales order from the first item to the stored and printed package. The base class
 * handles the item entry in tblItensPacote; on top of it come the Comanda number, the closing
 * dialog, the saving and the printing. FormActivate must have run once, since it creates
 * m_fechamento, which the closing, the discount test and the saving all use. Fecharpagamento1Click
 * drives the rest: dialog, checks, Grava_o_pacote, and then a cleared screen for the next order. A
 * refusal on the way returns to the items with the order still there.
 */
#include "frmPacoteBD_V2.h"

#include "frm_PDV_Fechamento.h"

#include <sales/orders/rules/ConsultasPedido.h>
#include <sales/orders/rules/RegrasPedido.h>

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <core/rules/PacoteVenda.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using vk::Decimal;

namespace {

// Built by a free function because the base class needs the parameters before any member of this
// class exists.
TEntradaItensPacote::Parametros parametrosPedido()
{
    TEntradaItensPacote::Parametros p;
    p.pedido = true;
    p.chaveQuantidade = QStringLiteral("chkQtd");
    p.mensagemVendedor = QStringLiteral("Vendedor não informado.");
    p.perguntaSair = QStringLiteral("Pedido de venda aberto. Deseja cancelar ?");
    p.sempreTestaEstoque = true;
    return p;
}

} // namespace

TfrmPacoteBD_V2::TfrmPacoteBD_V2(const Contexto& ctx, QWidget* parent)
    : TEntradaItensPacote(ctx, parametrosPedido(), parent), m_impressor(ctx, LibFiscal)
{
    setObjectName(QStringLiteral("frmPacoteBD_V2"));
    setWindowTitle(QStringLiteral("Pedido de venda"));
}

TfrmPacoteBD_V2::~TfrmPacoteBD_V2() = default;

void TfrmPacoteBD_V2::showEvent(QShowEvent* e)
{
    TEntradaItensPacote::showEvent(e);
    FormActivate();
}

void TfrmPacoteBD_V2::FormActivate()
{
    // Done on the first showing only; later showings go straight to ler_Comanda and keep the
    // closing dialog and the chosen seller. The dialog has both an owner pointer and a Qt parent:
    // the pointer deletes it first, which takes it off the parent's list, so it is not deleted
    // twice.
    if (m_primeira) {
        m_primeira = false;
        montaAcessoRapido(QStringLiteral("frmPacoteBD_V2"));
        m_fechamento = std::make_unique<Tfrm_PDV_Fechamento>(m_ctx, this);
        m_fechamento->TipoFechamento = QStringLiteral("Pacote_Venda");
        m_fechamento->ZeraComponentes();
        ZeraComponentes();
        // Starts with no seller when the option asks for it or the list is empty, otherwise with
        // the first one.
        edtVendedor->setCurrentIndex(marcado("chkVend_zero_cond") ? -1 : (edtVendedor->count() > 0 ? 0 : -1));
    }
    ler_Comanda();
}

void TfrmPacoteBD_V2::ZeraComponentes()
{
    ZeraItens();
    // 0 means the number has not been asked for yet, which is what makes ler_Comanda ask; -1 means
    // the order goes on without one.
    Comanda = 0;
    ComandaLocalizada = false;
    NroPacoteComanda = 0;
}

// Asks for the number only when the option is on and Comanda is still 0. If the number already has
// a package with items, they are listed on the panel for information only: they don't enter
// tblItensPacote, so they are neither totalled nor saved again with this order.
void TfrmPacoteBD_V2::ler_Comanda()
{
    if (!marcado("chkComanda") || Comanda != 0) {
        Comanda = -1;
        focaMercadorias();
        return;
    }
    QString v;
    if (m_ctx.dialogosEmUso()) m_ctx.dialogosEmUso()->coletar_dados_digitados(QStringLiteral("V_Int"), QStringLiteral("Número da Comanda"), v);
    // Cuts at the point before the digits are taken: "12.00" gives 12, where the decimals could
    // otherwise join the number. No answer gives 0, and Comanda becomes -1.
    const int numero = SoNumeros(v.section(QLatin1Char('.'), 0, 0)).toInt();
    Comanda = numero > 0 ? numero : -1;
    if (numero > 0 && m_ctx.aplicativo) {
        // Header and items are read only when a package was found; otherwise the list stays empty
        // and nothing is shown.
        const int pacote = vk::pacote::pacoteDaComanda(*m_ctx.aplicativo, numero);
        const QVariantMap c = pacote > 0 ? vk::pacote::cabecalho(*m_ctx.aplicativo, pacote) : QVariantMap();
        const QList<QVariantMap> itens = pacote > 0 ? vk::pacote::itens(*m_ctx.aplicativo, pacote) : QList<QVariantMap>();
        if (!itens.isEmpty()) {
            const auto t = [](const QVariantMap& m, const char* col) { return m.value(QLatin1String(col)).toString().trimmed(); };
            // A null or unreadable value counts as zero.
            const auto d = [](const QVariantMap& m, const char* col) { return vk::decimalOf(m.value(QLatin1String(col))).value_or(Decimal()); };
            painel("print_e", QStringLiteral(" Comanda: ") + QString::number(numero) + QStringLiteral(" ( Itens ja lançados ) Data: ") +
                                  c.value(QStringLiteral("DATA_PCTE")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
            painel("print_e", QStringLiteral(" Cliente: ") + t(c, "NOM_CLI"));
            painel("print_l", QString());
            for (const QVariantMap& i : itens) {
                painel("print_e", t(i, "COD_MER") + QStringLiteral(" - ") + t(i, "APE_MER"));
                // The fixed widths of 10 and 15 keep prices and sub-totals aligned from one item
                // to the next.
                painel("print_d", vk::pedido::textoQuantidade(d(i, "QTD_VEN")) + QStringLiteral(" x ") +
                                      textoValor(d(i, "VLR_UNI")).rightJustified(10) + QStringLiteral(" = ") + textoValor(d(i, "SUB_TOT")).rightJustified(15));
            }
            painel("print_e", QStringLiteral("Nº de Itens: ") + QString::number(itens.size()));
            painel("print_d", QStringLiteral("      Sub total da Comanda:   ") + textoValor(d(c, "SUB_TOT")));
            painel("print_l", QString());
        }
    }
    focaMercadorias();
}

// Compares the discount of the whole order with the room that all items together leave above their
// minimum prices, so one item may go below its minimum if others make up for it. Returns true when
// the discount may stand.
bool TfrmPacoteBD_V2::testar_desconto_dos_itens()
{
    QList<vk::pedido::ItemMinimo> itens;
    tblItensPacote.First();
    // Rows without a positive item number are not items and are left out, here and in InsereItens.
    // The loop leaves the table at its end.
    for (; !tblItensPacote.Eof(); tblItensPacote.Next())
        if (campo("Nro_Item").AsInteger() > 0)
            itens << vk::pedido::ItemMinimo{campo("qtd_ven").AsDecimal(), campo("vlr_uni").AsDecimal(), campo("vlr_min").AsDecimal()};
    const Decimal folga = vk::pedido::folgaMinimos(itens);
    const Decimal desconto = ArredondaCasas(2, m_fechamento->totais().valor);
    // A discount equal to the room passes: with 10.00 of room, 10.00 goes through and 10.01 asks
    // for the password. With the option off nothing is asked.
    if (marcado("chkSenhaVdBaixoMin") && desconto > folga) {
        MensagemBotao(QStringLiteral("Aviso"), QString::fromUtf8(vk::pedido::kMsgDescontoSuperaMinimo), 3, 0);
        // Fails closed: without the dialogs there is no password, and no discount.
        return m_ctx.dialogosEmUso() && m_ctx.dialogosEmUso()->pede_senha(QString(), QString(), QStringLiteral("SenhaVdBaixoMin"));
    }
    return true;
}

// Turns the item table into the list that gets stored, which Grava_o_pacote uses both for a new
// package and for items added to an existing one.
QList<vk::pacote::Item> TfrmPacoteBD_V2::InsereItens() const
{
    // Walking the table moves its cursor, which a const method may not do directly; the rows are
    // only read, but the cursor ends up past the last one.
    auto& t = const_cast<vk::db::MemTable&>(tblItensPacote);
    const auto f = [&](const char* n) { return t.FieldByName(QLatin1String(n)); };
    const bool descontoNfe = marcado("chkPrint_desc_NFE");
    const bool serial = marcado("chkSerial");
    QList<vk::pacote::Item> r;
    for (t.First(); !t.Eof(); t.Next()) {
        if (f("Nro_Item").AsInteger() <= 0) continue;
        vk::pacote::Item i;
        i.numero = f("Nro_Item").AsInteger();
        i.produto = f("cod_MEr").AsInteger();
        i.apelido = f("Ape_Mer").AsString();
        i.grade = f("grade").AsString();
        i.idGrade = f("ID_GRADE").AsInteger();
        i.quantidade = f("qtd_ven").AsDecimal();
        i.unitario = f("vlr_uni").AsDecimal();
        i.subtotal = f("sub_tot").AsDecimal();
        // Works from the original price against the price charged, so i.unitario and i.quantidade
        // must be filled before this line.
        i.desconto = vk::pedido::descontoDoItem(descontoNfe, f("vlr_uni_orig").AsDecimal(), i.unitario, i.quantidade);
        i.complemento = serial ? vk::pacote::complementoItem(f("serialnumber").AsString(), f("F6").AsBoolean()) : QString();
        i.aliquota = f("aliquota").AsString();
        i.tabela = f("nro_Tab").AsInteger();
        r << i;
    }
    return r;
}

void TfrmPacoteBD_V2::Fecharpagamento1Click()
{
    if (!(TotalProdutos > 0)) {
        MensagemBotao(QStringLiteral("Aviso"), QStringLiteral("Não há nenhum item vendido."), 3, 0);
        return;
    }
    // Drops a row still being edited, so the loops over the table see only items that were
    // completed.
    if (editando()) tblItensPacote.Cancel();
    Tfrm_PDV_Fechamento& f = *m_fechamento;
    const int vendedor = edtVendedor->currentData().toInt();
    // A seller missing from the dialog's list clears the choice there, so the one from an earlier
    // order doesn't remain.
    if (f.edtVendedor->findData(vendedor) >= 0) f.edtVendedor->setCurrentIndex(f.edtVendedor->findData(vendedor));
    else f.edtVendedor->setCurrentIndex(-1);
    if (CodCliente > 0) {
        f.edtCodigoCliente->setText(QString::number(CodCliente));
        // Setting the text from code does not make the field lose focus, so its exit step is
        // called by hand.
        f.edtCodigoClienteExit();
    }
    f.edtTotalProdutos->setText(textoValor(TotalProdutos));
    f.Calcula_totais(true);
    painel("print_l", QString());
    painel("print_d", QStringLiteral("Valor dos produtos: ") + textoValor(TotalProdutos));
    if (Comanda > 0) f.edtComanda->setText(QString::number(Comanda));
    if (vk::ui::execModal(f) != 1) {
        focaMercadorias();
        return;
    }
    // Carries a seller changed in the dialog back to this screen, because Grava_o_pacote reads it
    // from here.
    if (edtVendedor->findData(f.edtVendedor->currentData()) >= 0) edtVendedor->setCurrentIndex(edtVendedor->findData(f.edtVendedor->currentData()));
    // These two decide how the order is saved: as a new package, or as more items on package
    // NroPacoteComanda.
    ComandaLocalizada = f.ComandaLocalizada;
    NroPacoteComanda = f.NroPacoteComanda;
    // The minimum prices matter only for a discount above zero; an addition skips the test.
    if (f.ajuste() == vk::pedido::Ajuste::Desconto && (f.totais().percentual > 0 || f.totais().valor > 0) && !testar_desconto_dos_itens()) {
        focaMercadorias();
        return;
    }
    // When the option demands a customer, any one of three is enough: a code, a typed name or a
    // Comanda number.
    if (marcado("chkCliente") && f.edtCodigoCliente->text().toInt() <= 0 && f.edtCliente->text().trimmed().isEmpty() &&
        SoNumeros(f.edtComanda->text()).toInt() <= 0) {
        MensagemBotao(QStringLiteral("Aviso"), QStringLiteral("Cliente não informado."), 3, 0);
        focaMercadorias();
        return;
    }
    if (!Grava_o_pacote()) {
        // The order stays on screen as it was typed.
        focaMercadorias();
        return;
    }
    // The panel is closed before the fields are cleared. ZeraComponentes then puts Comanda back to
    // 0, so ler_Comanda asks for the next number.
    f.painelNfce_fechar(QStringLiteral("Pacote"), memoPainel);
    f.ZeraComponentes();
    ZeraComponentes();
    ler_Comanda();
}

bool TfrmPacoteBD_V2::Grava_o_pacote()
{
    if (!m_ctx.aplicativo) return false;
    Tfrm_PDV_Fechamento& f = *m_fechamento;
    // Collected before the operation opens, so reading the screen takes no part in it.
    const QList<vk::pacote::Item> itens = InsereItens();
    const int vendedor = edtVendedor->currentData().toInt();
    const int cliente = f.edtCodigoCliente->text().toInt();
    int numero = 0;
    bool novoCliente = false;
    try {
        Operacao op(m_ctx);
        // The writes go through the modules of op and not those of m_ctx, so the package, its
        // payment forms and an added customer depend on the same commit.
        TdtmAplicativo& api = op.aplicativo();
        if (!ComandaLocalizada) {
            numero = vk::pacote::novoNumero(api);
            const vk::pedido::Totais& t = f.totais();
            vk::pacote::Cabecalho c;
            c.numero = numero;
            c.data = QDate::currentDate();
            c.empresa = m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt() : 0;
            c.cliente = cliente;
            c.vendedor = vendedor;
            c.produtos = t.produtos;
            // One amount goes to one of two fields: a value of 5.00 marked as a discount gives
            // c.desconto 5.00 and c.acrescimo 0.
            c.acrescimo = f.ajuste() == vk::pedido::Ajuste::Acrescimo ? t.valor : Decimal();
            c.desconto = f.ajuste() == vk::pedido::Ajuste::Desconto ? t.valor : Decimal();
            c.subtotal = t.subtotal;
            c.pago = t.pago;
            c.troco = t.troco;
            c.frete = t.frete;
            c.nome = f.edtCliente->text();
            c.endereco = f.edtEndereco->text();
            c.cidade = f.edtCidade->text();
            c.cpf = f.edtCpfCnpj->text();
            c.obs1 = f.edtObs1->text();
            c.obs2 = f.edtObs2->text();
            c.operador = edtVendedor->currentText();
            c.comanda = SoNumeros(f.edtComanda->text()).toInt();
            // Takes the price table from the first character of the label, so only 0 to 9 can be
            // stored; a label that doesn't start with a digit gives 0.
            c.tabela = lblpreco->text().left(1).toInt();
            if (cliente > 0 && m_ctx.receber) {
                c.fone = vk::pedido::clienteAtivo(*m_ctx.receber, cliente).value(QStringLiteral("FONE1")).toString().trimmed();
            }
            vk::pacote::gravaPacote(api, c, itens, {}, QLatin1String(vk::pacote::kModeloPedido));
            // Uses the number and model of the package just written, which tie the payment forms
            // to it.
            f.Grava_formas_pgto(api, numero, QStringLiteral("0"), Decimal(), QLatin1String(vk::pacote::kModeloPedido), false);
            if (m_ctx.funcoesEmUso() && m_ctx.receber)
                novoCliente = m_ctx.funcoesEmUso()->Fazer_auto_inclusao_cliente(op.receber(), f.edtCpfCnpj->text(), f.edtCliente->text(), f.edtEndereco->text(),
                                                                                 f.edtCidade->text(), f.edtObs1->text(), f.edtObs2->text());
        } else {
            numero = NroPacoteComanda;
            // Only the items, customer, seller and date are passed on; neither gravaPacote nor
            // Grava_formas_pgto runs for an existing package.
            vk::pacote::acrescentaItens(api, numero, cliente, vendedor, QDate::currentDate(), itens);
        }
        const vk::Gravacao g = op.commit();
        // A commit can be refused without an exception. False makes the caller keep the order on
        // screen.
        if (!g) {
            Tger_uteis::mostraFalhaGravacao(g.motivo());
            return false;
        }
    } catch (const vk::db::ValueRefused& e) {
        // The text of a refused value is shown to the clerk as it is, unlike that of a database
        // error below.
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
        return false;
    } catch (const vk::db::DbError&) {
        // The engine's words stay in the log; the clerk reads the standard reason.
        Tger_uteis::mostraFalhaGravacao(QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente."));
        return false;
    }
    Q_UNUSED(novoCliente);
    // Set only after the commit, so it never names a package that was not stored.
    UltimoPacote = numero;
    // Barcode and number notice are for new packages; items added to an existing one get neither.
    if (!ComandaLocalizada) {
        if (marcado("chkPrintCBPacoteVda")) {
            const auto s = m_impressor.saida(QStringLiteral("edtModeloPacoteVda"), QStringLiteral("edtPortaPacoteVda"), QStringLiteral("memo_imp_pcs_PedV"));
            // s.modeloPc wins when it is above 0, otherwise s.modelo is used: 0 and 5 give 5.
            m_impressor.Print_Cod_Barras_Pacote(numero, s.porta, s.modeloPc > 0 ? s.modeloPc : s.modelo, f.edtCliente->text());
        }
        if (marcado("chkVerNumeroPctVda"))
            MensagemBotao(QStringLiteral("Aviso"), QStringLiteral("Pedido gravado com número: ") + QString::number(numero), 3, 0);
    }
    if (marcado("chkImp_pacote") && m_ctx.dialogosEmUso() &&
        m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Imprimir pedido de venda ?"), QStringLiteral("Pergunta"), 12)) {
        const auto s = m_impressor.saida(QStringLiteral("edtModeloPacoteVda"), QStringLiteral("edtPortaPacoteVda"), QStringLiteral("memo_imp_pcs_PedV"));
        // Models 2, 3 and 8 print through PrintCondicional_Local, which gets no number of copies;
        // the rest take that number from the edt_n_vias_PedV setting.
        if (s.modelo == 2 || s.modelo == 3 || s.modelo == 8) {
            m_impressor.PrintCondicional_Local(numero, s.modelo, QStringLiteral("n"), QStringLiteral("Pacote"), s.porta);
        } else {
            const int copias = SoNumeros(ajuste("edt_n_vias_PedV")).toInt();
            m_impressor.Print_Pacote_ou_Condicional_em_bobina(numero, s.modeloPc > 0 ? s.modeloPc : s.modelo, QString(), QStringLiteral("n"),
                                                              QStringLiteral("Pacote"), s.porta, copias);
        }
        // A printing error is shown, but the method still returns true: the order is stored, and
        // false would leave it on screen to be saved a second time.
        if (!m_impressor.erro.isEmpty()) vk::ui::ShowMessage(m_impressor.erro);
    }
    return true;
}
