/*
 * Runs the receipt printer command chosen by radio button and drives the cancellation of a sale.
 * FormActivate has to come first: it reads the workstation's settings, opens the printer port and
 * finishes reversals left half done. btnImprimirClick then dispatches the command, and for a
 * cancellation the printer model decides between the printer's last coupon and a stored sale
 * picked from the search. Both paths locate the sale and cancel any fiscal document before they
 * meet in estorna, which commits the stored reversal as one operation. The destructor closes the
 * port.
 */
#include "MrgRelatoriosFiscais.h"

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <devices/frontend/LibFiscal.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The models whose sales are cancelled from the stored sale (no fiscal printer holds them).
bool cancelaDaLista(ModeloImpressora modelo)
{
    using M = ModeloImpressora;
    // A model absent from this list is treated as a fiscal printer, and cancelaCupons then sends
    // the cancel command to the device. A new model whose sales exist only as stored records has
    // to be added here.
    static const M modelos[] = {M::TextoPorta,   M::Texto,       M::Matricial,    M::MatricialDuasVias,
                                M::NaoFiscal,    M::CupomGrafico, M::CupomGraficoExpedicao, M::NfceDaruma,
                                M::NfceBematech, M::NfceEpson,   M::NfceA4,       M::NfceSpooler};
    for (M m : modelos)
        if (m == modelo) return true;
    return false;
}

// The printer's date, six digits DDMMAA.
QDate dataDaImpressora(const QString& texto)
{
    const QString d = SoNumeros(texto);
    if (d.size() < 6) return {};
    // With 050324 the pieces are 24, 03 and 05, giving 5 March 2024. Text with fewer than six
    // digits has already returned a null date, and impossible values such as month 13 give an
    // invalid one.
    return QDate(2000 + d.mid(4, 2).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
}

// A date of the search's result, as the search writes it.
QDate dataDaBusca(const QString& texto)
{
    const QString t = texto.trimmed();
    // The text is cut to the length of each format, so a time after the date is ignored. The
    // two-digit year must stay last: tried earlier, it would cut 05/03/2024 to 05/03/20 and accept
    // the year 2020.
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(t.left(QString::fromLatin1(f).size()), QLatin1String(f));
        // Qt reads a two-digit year as 19xx, so 05/03/24 comes out as 1924 and is moved to 2024,
        // while 05/03/75 stays in 1975.
        if (d.isValid()) return d.year() < 1950 ? d.addYears(100) : d;
    }
    return {};
}

bool ligado(const Contexto& ctx, const char* chave)
{
    // Without a configuration object an option counts as switched off.
    return ctx.config && TextoParaBooleano(ctx.config->Busca_Valor_Referencia(QLatin1String(chave)).trimmed());
}

} // namespace

TMrgRelatoriosFiscais::TMrgRelatoriosFiscais(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("MrgRelatoriosFiscais"), QStringLiteral("Relatórios fiscais"), parent), m_ctx(ctx)
{
    resize(780, 450);
    auto* grupo = new QGroupBox(QStringLiteral("Comandos da impressora"), corpo);
    grupo->setObjectName(QStringLiteral("grpComandos"));
    grupo->setGeometry(16, 12, 300, 300);
    auto radio = [grupo](const char* nome, const QString& texto, int linha) {
        auto* r = new QRadioButton(texto, grupo);
        r->setObjectName(QLatin1String(nome));
        r->setGeometry(14, 24 + linha * 30, 270, 24);
        return r;
    };
    rdLeituraX = radio("rdLeituraX", QStringLiteral("Leitura X"), 0);
    rdReducaoZ = radio("rdReducaoZ", QStringLiteral("Redução Z"), 1);
    rdCancelaCupom = radio("rdCancelaCupom", QStringLiteral("Cancelar cupons de venda"), 2);
    rdHorarioVerao = radio("rdHorarioVerao", QStringLiteral("Alterar horário de verão"), 3);
    rdEstado = radio("rdEstado", QStringLiteral("Estado da impressora"), 4);
    rdLeituraXInicio = radio("rdLeituraXInicio", QStringLiteral("Leitura X começo do dia"), 5);
    rdResetar = radio("rdResetar", QStringLiteral("Resetar impressora"), 6);
    rdSuprimento = radio("rdSuprimento", QStringLiteral("Suprimento de caixa"), 7);
    rdSangria = radio("rdSangria", QStringLiteral("Sangria de caixa"), 8);
    rdLeituraX->setChecked(true);

    auto* lbl = new QLabel(QStringLiteral("Valor do\nSuprimento/Sangria"), corpo);
    lbl->setObjectName(QStringLiteral("lblValor"));
    lbl->setGeometry(340, 20, 190, 40);
    edtValor = new QLineEdit(corpo);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    edtValor->setGeometry(340, 64, 150, 26);

    btnImprimir = new QPushButton(QStringLiteral("Executa comando selecionado"), corpo);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setGeometry(16, 324, 300, 34);
    btnsair = new QPushButton(QStringLiteral("Sair"), corpo);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    btnsair->setGeometry(340, 324, 150, 34);
    const QString figura = QDir(vk::os::programFolder()).filePath(QStringLiteral("ImagensFrente/sair.gif"));
    if (QFile::exists(figura)) btnsair->setIcon(QIcon(figura));
    connect(btnImprimir, &QPushButton::clicked, this, &TMrgRelatoriosFiscais::btnImprimirClick);
    connect(btnsair, &QPushButton::clicked, this, &TMrgRelatoriosFiscais::btnsairClick);

    // The fallback "0" parses to coupon number 0, which cancelaVendaGravada takes as nothing
    // chosen. The member can be replaced after construction, since it is called only when a
    // cancellation starts.
    buscaCupom = [this] { return m_ctx.dialogosEmUso() ? m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("cupom_fiscal")}) : QStringLiteral("0"); };
    notas = frmPrintNotasQel;
}

TMrgRelatoriosFiscais::~TMrgRelatoriosFiscais()
{
    // The port is closed only when FormActivate of this same object opened it, so a form that was
    // never activated leaves the communication alone.
    if (m_portaAberta && LibFiscal) LibFiscal->Fiscal_EndComm();
}

void TMrgRelatoriosFiscais::FormActivate()
{
    // cancelaCuponsDeVenda activates the form without showing it; the dress is skipped then, but
    // the settings, port and pending reversals below are still handled.
    if (m_ctx.dialogosEmUso() && isVisible()) veste(*m_ctx.dialogosEmUso(), QStringLiteral("Relatórios fiscais"), {});
    m_porta = vk::dispositivos::colunaDaEstacao(m_ctx, QStringLiteral("PORTA_COM"));
    m_cupomAdc = ligado(m_ctx, "chkCupomAdc");
    // FormActivate is public and can be called more than once; the flag keeps the port from being
    // opened a second time.
    if (m_abrirPorta && LibFiscal) {
        m_abrirPorta = false;
        LibFiscal->Fiscal_InitComm(m_porta, 0);
        m_portaAberta = true;
    }
    // A cancellation stopped after the emitter cancelled the NFC-e: its reversal is finished.
    if (!m_estornosConcluidos && m_ctx.funcoesEmUso()) {
        // Marked only when the functions object exists, so an activation without it leaves the
        // work for a later one. It is set before the loop, so the pass runs at most once per form.
        m_estornosConcluidos = true;
        for (const QString& aviso : vk::caixa::concluiEstornosDeNfceCancelada(m_ctx, *m_ctx.funcoesEmUso(), notas)) MensagemAtencao(aviso);
    }
}

void TMrgRelatoriosFiscais::btnsairClick()
{
    accept();
}

void TMrgRelatoriosFiscais::btnImprimirClick()
{
    // This check also covers cancelaUltimoCupom, which dereferences LibFiscal without testing it
    // and is reached only through here.
    if (!LibFiscal) return;
    TLibFiscal& f = *LibFiscal;
    // Called only after the user confirms a supply or a withdrawal, so the amount is the one in
    // the field at that moment. An empty field is sent as zero.
    auto valor = [this] {
        const vk::Decimal v = valorDigitado(edtValor).value_or(vk::Decimal());
        return TfrmFuncoesAplicativo::formataNumero(QStringLiteral("###0.00"), v.toDouble());
    };
    if (rdLeituraX->isChecked()) {
        if (ConfirmaSimNao(QStringLiteral("Confirma relatório de leitura X ?"))) f.Fiscal_RelatorioECF(QString(), QStringLiteral("0"));
    } else if (rdSuprimento->isChecked()) {
        if (ConfirmaSimNao(QStringLiteral("Confirma suprimento de caixa ?"))) f.Fiscal_SuprimentoCaixa(valor(), QStringLiteral("SU"));
    } else if (rdSangria->isChecked()) {
        if (ConfirmaSimNao(QStringLiteral("Confirma sangria de caixa ?"))) f.Fiscal_SuprimentoCaixa(valor(), QStringLiteral("SA"));
    } else if (rdLeituraXInicio->isChecked()) {
        if (ConfirmaSimNao(QStringLiteral("Confirma relatório de leitura X ?"))) f.Fiscal_RelatorioECF(QString(), QStringLiteral("6"));
    } else if (rdReducaoZ->isChecked()) {
        // The second question is asked only after a yes to the first, and the command is sent only
        // when both are confirmed.
        if (ConfirmaSimNao(QStringLiteral("Confirma relatório de redução Z ?"))
            && ConfirmaSimNao(QStringLiteral("Você irá emitir a redução Z, isso pode vir a bloquear as vendas para o dia corrente...\n"
                                             "Tem certeza que deseja continuar ?")))
            f.Fiscal_RelatorioECF(QString(), QStringLiteral("1"));
    } else if (rdResetar->isChecked()) {
        if (ConfirmaSimNao(QStringLiteral("Resetar impressora?"))) f.Fiscal_RelatorioECF(QString(), QStringLiteral("7"));
    } else if (rdCancelaCupom->isChecked()) {
        cancelaCupons();
    } else if (rdHorarioVerao->isChecked()) {
        if (ConfirmaSimNao(QStringLiteral("Confirma alterar hora da impressora ?"))) f.Fiscal_HorarioVerao(true);
    } else if (rdEstado->isChecked()) {
        QString estado;
        f.Fiscal_StatusImpressora(estado);
    }
}

void TMrgRelatoriosFiscais::cancelaCuponsDeVenda(const Contexto& ctx)
{
    TMrgRelatoriosFiscais form(ctx);
    // Called by hand because the form is never shown and so gets no show event. It must precede
    // the command, which needs the open port and m_cupomAdc. The port is closed when the local
    // form goes out of scope.
    form.FormActivate();
    form.rdCancelaCupom->setChecked(true);
    form.btnImprimirClick();
}

void TMrgRelatoriosFiscais::cancelaCupons()
{
    // With this option on, cancelling requires the password to be accepted. When there is no
    // dialogs object to ask for it, the cancellation is refused rather than let through.
    if (ligado(m_ctx, "chkSenhaElimCupom")) {
        const QString guardada = m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(QStringLiteral("edtSenhaElimCupom")) : QString();
        if (!m_ctx.dialogosEmUso() || !m_ctx.dialogosEmUso()->pede_senha(QStringLiteral("Senha para eliminar cupom"), guardada, QStringLiteral("OQUE_ENTRA_CIFRADA")))
            return;
    }
    // The model is read from the workstation's settings at each cancellation, so a changed setting
    // takes effect without reopening the window.
    const ModeloImpressora modelo = modeloDoCodigo(vk::dispositivos::colunaDaEstacao(m_ctx, QStringLiteral("MOD_IMP_F")).trimmed().toInt());
    if (cancelaDaLista(modelo)) cancelaVendaGravada();
    else cancelaUltimoCupom();
}

// Cancels the coupon the printer itself reports as its last. Number, desk, date and state are read
// before the cancel command, because they form the key of the stored sale and describe the coupon
// as it was until then.
void TMrgRelatoriosFiscais::cancelaUltimoCupom()
{
    if (!ConfirmaSimNao(QStringLiteral("Confirma cancelamento do cupom fiscal ?"))) return;
    TLibFiscal& f = *LibFiscal;
    QString numero, caixa, data, estado;
    f.Fiscal_StatusECF(1, numero);
    f.Fiscal_StatusECF(5, caixa);
    f.Fiscal_StatusECF(3, data);
    f.Fiscal_StatusECF(6, estado);
    // Nine digits always fit an int, the largest being 999999999. A longer run such as 4000000000
    // would overflow, and toInt would return 0.
    const vk::caixa::ChaveVenda chave{SoNumeros(numero).left(9).toInt(), SoNumeros(caixa).left(9).toInt(), dataDaImpressora(data)};
    // A completed sale is looked for before the printer is touched, so the one found under the
    // number less one is confirmed while nothing has been cancelled yet.
    const bool fechado = estado.trimmed().toUpper() == QLatin1String("FECHADO");
    std::optional<vk::caixa::VendaGravada> venda;
    if (fechado) {
        venda = vk::caixa::localizaVenda(m_ctx, chave, m_cupomAdc);
        if (venda && !confirmaVenda(*venda, chave.cupom)) return;
    }
    if (f.Fiscal_RelatorioECF(QString(), QStringLiteral("3")) != 0) return; // the printer kept its coupon: nothing is reversed
    if (!fechado) return; // an open coupon was only on the printer
    // By now the printer has cancelled its coupon, so a missing sale can only be reported. The
    // message gives the full key so that the user can look the sale up.
    if (!venda) {
        MensagemAtencao(QStringLiteral("O cupom %1 foi cancelado na impressora, mas nenhuma venda gravada do caixa %2 em %3 tem esse número: "
                                       "nada foi estornado.")
                            .arg(chave.cupom)
                            .arg(chave.caixa)
                            .arg(chave.data.toString(QStringLiteral("dd/MM/yyyy"))));
        return;
    }
    estorna(*venda, textoDoDocumento(DocumentoVenda::Mfd));
}

// Cancels a sale picked from the search. Nothing is changed until the sale has been found and
// confirmed, and for an NFC-e the emitter's cancellation comes before the stored reversal.
void TMrgRelatoriosFiscais::cancelaVendaGravada()
{
    const QString retorno = buscaCupom ? buscaCupom() : QString();
    QStringList pecas = retorno.split(QLatin1Char('^'));
    // For "print^123^1^05/03/2024^" the first piece is dropped, leaving 123, 1 and the date at
    // positions 0, 1 and 2. Missing pieces read as empty text, so a short answer gives zeros and
    // an invalid date instead of an index error.
    if (retorno.contains(QLatin1String("print"))) pecas.removeFirst();
    const vk::caixa::ChaveVenda chave{pecas.value(0).trimmed().toInt(), pecas.value(1).trimmed().toInt(), dataDaBusca(pecas.value(2))};
    // Covers the search's "0", empty text and anything that is not a number: the command ends
    // silently, as when the user gives up.
    if (chave.cupom <= 0) return;
    const auto venda = vk::caixa::localizaVenda(m_ctx, chave, m_cupomAdc);
    if (!venda) {
        MensagemAtencao(QStringLiteral("Venda não encontrada: cupom %1, caixa %2, %3. Nada foi cancelado.")
                            .arg(chave.cupom)
                            .arg(chave.caixa)
                            .arg(chave.data.toString(QStringLiteral("dd/MM/yyyy"))));
        return;
    }
    if (!confirmaVenda(*venda, chave.cupom)) return;
    // No fiscal document has to be cancelled for these sales, so the reversal follows directly
    // after the confirmation.
    if (documentoDoTexto(venda->modeloEcf) != DocumentoVenda::Nfce) {
        if (!ConfirmaSimNao(QStringLiteral("Confirma cancelamento da vendas ?"))) return;
        if (estorna(*venda, textoDoDocumento(DocumentoVenda::Mat))) MensagemAtencao(QStringLiteral("Venda cancelada com Sucesso."));
        return;
    }
    if (!ConfirmaSimNao(QStringLiteral("Confirma cancelamento da NFC-e?"))) return;
    // Tested before anything is changed, so without the console both the NFC-e and the stored sale
    // stay as they were.
    if (!notas) {
        MensagemAtencao(QStringLiteral("O emissor de NFC-e não está disponível: a NFC-e não foi cancelada e nada foi estornado."));
        return;
    }
    // The CNPJ is that of the company recorded in the sale. The cancellation below likewise uses
    // the key held in the found sale, which can differ from the number the user picked when the
    // sale was found under the number less one.
    const QString cnpj = m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_CNPJ_Empresa(venda->codEmp) : QString();
    // The reversal follows only an NFC-e the emitter cancelled.
    if (!notas->CancelarNFE(cnpj, {venda->chave.cupom, venda->chave.caixa}, 65)) return;
    // If this reversal fails, the NFC-e stays cancelled while its sale is still stored. That is
    // the state the pass in FormActivate looks for at a later opening.
    if (estorna(*venda, textoDoDocumento(DocumentoVenda::Nfce))) MensagemAtencao(QStringLiteral("NFC-e cancelada com Sucesso."));
}

bool TMrgRelatoriosFiscais::confirmaVenda(const vk::caixa::VendaGravada& venda, int cupomPedido)
{
    // A sale found under the requested number needs no extra question. If 124 was asked for and
    // only 123 exists, the user sees the details of 123 and a no stops the cancellation.
    if (!venda.umAMenos) return true;
    return ConfirmaSimNao(QStringLiteral("Não há venda gravada com o cupom %1. A venda do número anterior é:\n%2\n"
                                         "Confirma o cancelamento desta venda ?")
                              .arg(cupomPedido)
                              .arg(descricao(venda)));
}

QString TMrgRelatoriosFiscais::descricao(const vk::caixa::VendaGravada& v) const
{
    // Identifies the sale for the confirmation question; the customer line is left out when the
    // sale has no name.
    QString t = QStringLiteral("Cupom %1  Caixa %2  %3").arg(v.chave.cupom).arg(v.chave.caixa).arg(v.chave.data.toString(QStringLiteral("dd/MM/yyyy")));
    if (!v.nomeCliente.isEmpty()) t += QStringLiteral("\nCliente: ") + v.nomeCliente;
    return t + QStringLiteral("\nTotal: ") + textoValor(v.subTot);
}

// Both cancellation paths end here, after any fiscal document has been cancelled. True means the
// reversal was committed, and the callers show their success message only then.
bool TMrgRelatoriosFiscais::estorna(const vk::caixa::VendaGravada& venda, const QString& tipoDocumento)
{
    if (!m_ctx.funcoesEmUso()) return false;
    // Worked out before the reversal but shown only after the commit, so the user gets no card
    // notice for a sale that is still in place.
    const QString aviso = vk::caixa::avisoTef(m_ctx, venda);
    try {
        Operacao op(m_ctx);
        vk::caixa::CancelaCupom(*m_ctx.funcoesEmUso(), op, venda, tipoDocumento);
        // CancelaCupom leaves the commit to its caller. A refused commit and a thrown database
        // error both show the failure and return false, and an exception leaves the operation
        // uncommitted, so none of the reversal is kept.
        if (!op.commit()) {
            Tger_uteis::mostraFalhaGravacao(op.erro());
            return false;
        }
    } catch (const std::exception& e) {
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
        return false;
    }
    if (!aviso.isEmpty()) MensagemAtencao(aviso);
    return true;
}
