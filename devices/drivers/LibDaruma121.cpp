/*
 * Turns the program's coupon, report, drawer and card-payment requests into calls on the loaded
 * Daruma library, for either the fiscal printer or the DUAL one. InitComm must come first: it
 * writes the library's settings, looks for the port and, for the fiscal printer, reads the unit
 * price decimals that SaleItem depends on. Most fiscal calls pass their code through analisado,
 * which has the library explain it, unlocks the keyboard and turns the library's 1 into the
 * caller's 0. The card-payment close instead goes through repete, which asks the operator before
 * trying a refused step again.
 */
#include "devices/drivers/LibDaruma121.h"

#include "devices/drivers/BibliotecaFabricante.h"
#include "devices/drivers/BlocosTexto.h"
#include "devices/frontend/Espera.h"
#include "devices/frontend/LibFiscal.h"

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>

using namespace vk::dispositivos;

namespace {

// Reads a buffer the library has filled. Conversion stops at the first NUL, and QByteArray keeps
// one after its data, so a completely filled buffer still ends. Trimming removes the blanks that
// callers fill their buffers with beforehand.
QString lido(const QByteArray& b) { return QString::fromLatin1(b.constData()).trimmed(); }

// Accepts a decimal comma: "12,50" becomes 12.5, and empty text becomes 0. It only serves to test
// whether an amount is above zero; the printer receives the original text.
double numeroDe(const QString& t)
{
    QString s = t.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}

// These texts are kept as UTF-8 bytes, so they must go through QString::fromUtf8 before being
// shown, or the accented letters break.
const char* kFimDoPapel = "Fim do Papel. Tente Imprimir Novamente ?";
const char* kNaoResponde = "Impressora Não Responde. Tente Imprimir Novamente ?";

} // namespace

TLibDaruma121::TLibDaruma121(TLibFiscal& front)
    : m_front(front)
{
}

// Callers must test for null and return their own failure value, which is 0 in some methods and 1
// in others. Code that must stay silent without the library, such as EndComm and
// Travar_Teclado_TEF, asks darumaFramework() directly and so skips the message.
DarumaFramework* TLibDaruma121::lib()
{
    auto& l = darumaFramework();
    if (l.carregada()) return &l;
    m_front.avisa(l.erro());
    return nullptr;
}

// Reverses the convention: the library answers 1 for success, callers get 0 for success and 1 for
// any other code. The raw code stays in iRetorno. Since the analysis also unlocks the keyboard, a
// method that locks it and ends here needs no unlock of its own.
int TLibDaruma121::analisado(int codigo)
{
    iRetorno = codigo;
    Daruma_Analisa_Retorno(codigo);
    return codigo == 1 ? 0 : 1;
}

// ---- opening and closing ----

int TLibDaruma121::InitComm(const QString& porta, const QString& modo)
{
    auto* d = lib();
    if (!d) return 0;
    if (modoDriverDoTexto(modo) == ModoDriver::Nfce) {
        d->eDefinirProduto_Daruma("DUAL");
        d->regAlterarValor_Daruma("DUAL\\ControleAutomatico", "1");
        d->regAlterarValor_Daruma("DUAL\\PortaComunicacao", latin(porta).constData());
        return d->eBuscarPortaVelocidade_DUAL_DarumaFramework() == 1 ? 1 : 0;
    }
    d->eDefinirProduto_Daruma("ECF");
    d->regAlterarValor_Daruma("ECF\\ReducaoZAutomatica", "1");
    d->regAlterarValor_Daruma("ECF\\ControleAutomatico", "1");
    d->regAlterarValor_Daruma("ECF\\EncontrarECF", "0");
    iRetorno = d->regAlterarValor_Daruma("ECF\\PortaSerial", latin(porta.toUpper()).constData());
    Produto = textoDoModoDriver(ModoDriver::Ecf);
    if (d->eBuscarPortaVelocidade_ECF_Daruma() != 1) {
        Daruma_Analisa_Retorno(iRetorno);
        return 0;
    }
    // Both questions below go to the printer itself, so they can only follow a successful port
    // search. A pending reduction is only announced; the opening still succeeds.
    QString z;
    StatusECF(7, z);
    if (z == QLatin1String("Z_PENDENTE")) m_front.avisa(QStringLiteral("A Redução esta pendente para ser Emitida."));
    DecimaisUnitario = ret_decimal_unitario();
    return 1;
}

void TLibDaruma121::EndComm(const QString& modo)
{
    auto& d = darumaFramework();
    if (!d.carregada()) return;
    // Each test excludes a single mode, so a mode that is neither Nfce nor Start runs both lines.
    // The product key is written before the port is closed.
    if (modoDriverDoTexto(modo) != ModoDriver::Nfce) d.regAlterarValor_Daruma("START\\Produto", "FS345");
    if (modoDriverDoTexto(modo) != ModoDriver::Start) d.eFecharSerial_Daruma();
}

void TLibDaruma121::DesativaConfiguracao()
{
    if (auto* d = lib()) {
        d->regAlterarValor_Daruma("START\\Produto", "FS345");
        d->regAlterarValor_Daruma("ECF\\ControleAutomatico", "1");
    }
}

// ---- the coupon ----

int TLibDaruma121::CancelaItem(const QString& item, const QString&)
{
    auto* d = lib();
    return d ? analisado(d->iCFCancelarItem_ECF_Daruma(latin(item).constData())) : 1;
}

// Type "0" prints the X reading, "1" the Z reduction, and "3" or "4" cancel the coupon. The
// keyboard is locked at the start, so the paths that never reach analisado have to unlock it
// themselves before returning.
int TLibDaruma121::RelatorioECF(const QString&, const QString& tipo)
{
    auto* d = lib();
    if (!d) return 1;
    Travar_Teclado_TEF(true);
    if (tipo == QLatin1String("0")) return analisado(d->iLeituraX_ECF_Daruma());
    if (tipo == QLatin1String("1")) {
        QString z;
        StatusECF(7, z);
        // A pending reduction is made without asking; otherwise the operator has to confirm it.
        if (z != QLatin1String("Z_PENDENTE")
            && !ConfirmaSimNao(QStringLiteral("A Redução Z não esta pendente para ser emitida.\r\nDeseja emitir a Redução Z ?"))) {
            Travar_Teclado_TEF(false);
            return 1; // no reduction was made
        }
        return analisado(d->iReducaoZ_ECF_Daruma(" ", " "));
    }
    if (tipo == QLatin1String("3") || tipo == QLatin1String("4")) {
        const int r = d->iCFCancelar_ECF_Daruma();
        EsperaImpressora(2000);
        return analisado(r);
    }
    // Kinds this printer has no report for answer failure, not the previous call's result.
    Travar_Teclado_TEF(false);
    return 1;
}

// Answers 1 when the coupon was opened and 0 when not, the reverse of what analisado gives.
int TLibDaruma121::SayCabecalho(const CabecalhoCupom&)
{
    auto* d = lib();
    if (!d) return 0;
    Travar_Teclado_TEF(true);
    QString estado;
    StatusECF(6, estado);
    // Only a definite "ABERTO" leads to a cancellation. When the printer does not answer,
    // StatusECF clears the text, so silence never cancels a coupon.
    if (estado == QLatin1String("ABERTO")) CancelaCupom(QString(), QStringLiteral("ABERTO"));
    if (analisado(d->iCFAbrirPadrao_ECF_Daruma()) == 0) return 1;
    // Not opened: a coupon of an earlier sale is pending, whatever its subtotal.
    return 0;
}

int TLibDaruma121::SaleItem(const ItemVenda& i)
{
    auto* d = lib();
    if (!d) return 1;
    Travar_Teclado_TEF(true);
    // Padding with 30 blanks before cutting gives exactly 29 characters, even for an empty
    // description. With a complement the padding is trimmed off again and the joined text may be
    // longer than 29.
    QString descricao = (i.descricao + QString(30, QLatin1Char(' '))).left(29);
    QString preco = i.preco;
    if (DecimaisUnitario == 2) preco.chop(1); // thousandths become hundredths
    if (!i.complemento.isEmpty()) descricao = descricao.trimmed() + QLatin1Char(' ') + i.complemento;
    const int r = analisado(d->iCFVenderSemDesc_ECF_Daruma(latin(i.aliquota).constData(), latin(i.quantidade).constData(),
                                                          latin(preco).constData(), latin(i.codigo).constData(),
                                                          latin(i.unidade).constData(), latin(descricao).constData()));
    Travar_Teclado_TEF(false);
    return r;
}

// Answers 3 when the library is not loaded, the same as the initial value of DecimaisUnitario. The
// leading "0" keeps the number readable: "2" becomes "02" and gives 2, and an answer without
// digits gives 0.
int TLibDaruma121::ret_decimal_unitario()
{
    auto* d = lib();
    if (!d) return 3;
    QByteArray quantidade(2, ' '), preco(2, ' ');
    int dq = 0, dp = 0;
    d->rLerDecimais_ECF_Daruma(quantidade.data(), preco.data(), &dq, &dp);
    return (QLatin1Char('0') + SoNumeros(lido(preco))).toInt();
}

namespace {
struct Fechamento {
    QString ajuste, valor, mensagem, forma;
};

// Prepares the texts shared by both closings. A surcharge above zero wins and the discount is then
// ignored: a surcharge of "5,00" gives "A$" with "5,00". Without one, "D$" goes out with the
// discount text, even if that is zero.
Fechamento preparaFechamento(const FechamentoCupom& f, bool renomeia)
{
    Fechamento r;
    if (numeroDe(f.acrescimo) > 0) {
        r.ajuste = QStringLiteral("A$");
        r.valor = f.acrescimo;
    } else {
        r.ajuste = QStringLiteral("D$");
        r.valor = f.desconto;
    }
    const QString maiuscula = f.forma.toUpper();
    // Any form other than cash or credit sale is named on a line of its own ahead of the coupon's
    // message.
    r.mensagem = maiuscula != QLatin1String("DINHEIRO") && maiuscula != QLatin1String("VENDA A PRAZO")
        ? QStringLiteral("Forma de Pagamento: ") + f.forma + QStringLiteral("\r\n") + f.mensagem
        : f.mensagem;
    r.forma = f.forma;
    // Rewrites the form into the names passed to the printer by the direct closing; other forms
    // pass as given. The card closing calls with false and sends the form exactly as received.
    if (renomeia) {
        if (f.indicador && maiuscula == QLatin1String("VENDA A PRAZO")) r.forma = QStringLiteral("Venda a Prazo");
        else if (maiuscula == QLatin1String("DINHEIRO")) r.forma = QStringLiteral("Dinheiro");
        else if (maiuscula == QLatin1String("CARTAO CREDITO")) r.forma = QStringLiteral("Cartao");
    }
    return r;
}
} // namespace

// The order is fixed: identify the customer, total the coupon, pay, then close it. The result is
// that of the closing call, whose analysis also releases the keyboard locked here.
int TLibDaruma121::FechaDireto(const FechamentoCupom& f)
{
    auto* d = lib();
    if (!d) return 1;
    Travar_Teclado_TEF(true);
    const Fechamento p = preparaFechamento(f, true);
    d->eAbrirGaveta_ECF_Daruma(); // the drawer before the close
    if (!f.clienteDocumento.isEmpty()) {
        d->iCFIdentificarConsumidor_ECF_Daruma(latin(f.clienteNome).constData(), latin(f.clienteEndereco).constData(),
                                               latin(f.clienteDocumento).constData());
        EsperaImpressora(500);
    }
    d->iCFTotalizarCupom_ECF_Daruma(latin(p.ajuste).constData(), latin(p.valor).constData());
    d->iCFEfetuarPagamento_ECF_Daruma(latin(p.forma).constData(), latin(f.pago).constData(), "");
    return analisado(d->iCFEncerrar_ECF_Daruma("0", latin(p.mensagem).constData()));
}

bool TLibDaruma121::perguntaRepetir()
{
    return MensagemBotao(QString(), QString::fromUtf8(kNaoResponde), 4, 0) == QLatin1String("SIM");
}

// Checks presence and paper before the first attempt, then waits esperaMs only after a success.
// The keyboard is unlocked around the question because the operator has to answer it, and locked
// again before the next attempt. When the operator gives up it returns false with the keyboard
// unlocked.
bool TLibDaruma121::repete(const std::function<int()>& chamada, int esperaMs)
{
    if (Testa_Fim_De_Papel_E_Ativa_Daruma121() == 0) return false;
    Travar_Teclado_TEF(true);
    for (;;) {
        iRetorno = chamada();
        if (iRetorno == 1) {
            if (esperaMs) EsperaImpressora(esperaMs);
            return true;
        }
        Travar_Teclado_TEF(false);
        if (!perguntaRepetir()) return false;
        Travar_Teclado_TEF(true);
    }
}

// Same sequence as FechaDireto, but each step can be repeated and the chain stops at the first one
// the operator abandons: once ok is false, the && keeps any later command from being sent.
int TLibDaruma121::FechaDireto_TEF(const FechamentoCupom& f)
{
    auto* d = lib();
    if (!d) return 1;
    const Fechamento p = preparaFechamento(f, false);
    // Converted once and kept in variables because the lambdas hand their raw pointers to the
    // library on every attempt, so the bytes must outlive all repetitions.
    const QByteArray ajuste = latin(p.ajuste), valor = latin(p.valor), forma = latin(p.forma), pago = latin(f.pago),
                     mensagem = latin(p.mensagem);
    Travar_Teclado_TEF(true);
    bool ok = true;
    if (!f.clienteDocumento.isEmpty()) {
        const QByteArray nome = latin(f.clienteNome), endereco = latin(f.clienteEndereco), doc = latin(f.clienteDocumento);
        ok = repete([&] { return d->iCFIdentificarConsumidor_ECF_Daruma(nome.constData(), endereco.constData(), doc.constData()); }, 500);
    }
    ok = ok && repete([&] { return d->eAbrirGaveta_ECF_Daruma(); }, 0);
    if (ok && Testa_Fim_De_Papel_E_Ativa_Daruma121() == 1) {
        iRetorno = 1;
        EsperaImpressora(300);
    } else {
        ok = false;
    }
    ok = ok && repete([&] { return d->iCFTotalizarCupom_ECF_Daruma(ajuste.constData(), valor.constData()); }, 300);
    ok = ok && repete([&] { return d->iCFEfetuarPagamento_ECF_Daruma(forma.constData(), pago.constData(), ""); }, 500);
    ok = ok && repete([&] { return d->iCFEncerrar_ECF_Daruma("0", mensagem.constData()); }, 500);
    ok = ok && repete([&] { return d->rVerificarImpressoraLigada_ECF_Daruma(); }, 300);
    ok = ok && Testa_Fim_De_Papel_E_Ativa_Daruma121() == 1;
    int r = 1; // the operator gave up: the card transaction must not be confirmed
    // iRetorno is 1 here, left by the last successful repete, so this gives 0 while still
    // refreshing the stored error and warning numbers.
    if (ok) r = analisado(iRetorno);
    Travar_Teclado_TEF(false);
    return r;
}

// ---- card-linked receipts and management reports ----

int TLibDaruma121::CupomVinculado(const QString&, const QString&, const QString&, const QString& texto)
{
    auto* d = lib();
    if (!d) return 1;
    iRetornoNF = d->iCCDAbrirPadrao_ECF_Daruma();
    int r = iRetornoNF == 1 ? 0 : 1;
    r |= UsaCupomVinculado(texto);
    r |= FechaCupomVinculado();
    return r;
}

int TLibDaruma121::AbreCupomVinculado(const QString&, const QString&, const QString&)
{
    auto* d = lib();
    if (!d) return 1;
    iRetornoNF = d->iCCDAbrirPadrao_ECF_Daruma();
    return iRetornoNF == 1 ? 0 : 1;
}

int TLibDaruma121::UsaCupomVinculado(const QString& texto)
{
    auto* d = lib();
    if (!d) return 1;
    // The callback tells the block sender whether the library accepted the block. iRetornoNF keeps
    // the code of the last block sent.
    return enviaEmBlocos(texto, 3, [this, d](const QString& b) {
        iRetornoNF = d->iCCDImprimirTexto_ECF_Daruma(latin(b).constData());
        return iRetornoNF == 1;
    });
}

int TLibDaruma121::FechaCupomVinculado()
{
    auto* d = lib();
    if (!d) return 1;
    iRetornoNF = d->iCCDFechar_ECF_Daruma();
    return iRetornoNF == 1 ? 0 : 1;
}

int TLibDaruma121::AbreRelatorioGerencial()
{
    auto* d = lib();
    if (!d) return 1;
    iRetornoNF = d->iRGAbrirPadrao_ECF_Daruma();
    return iRetornoNF == 1 ? 0 : 1;
}

int TLibDaruma121::RelatorioGerencial(const QString& texto)
{
    auto* d = lib();
    if (!d) return 1;
    return enviaEmBlocos(texto, 3, [this, d](const QString& b) {
        iRetornoNF = d->iRGImprimirTexto_ECF_Daruma(latin(b).constData());
        return iRetornoNF == 1;
    });
}

int TLibDaruma121::FechaRelatorioGerencial()
{
    auto* d = lib();
    if (!d) return 1;
    iRetornoNF = d->iRGFechar_ECF_Daruma();
    return iRetornoNF == 1 ? 0 : 1;
}

// The port argument is ignored, since the library searches for the printer itself. RelatorioAberto
// is set only once it is found, and the closing relies on that flag.
int TLibDaruma121::AbreRelatorioGerencial_NFC_e(const QString&)
{
    auto* d = lib();
    if (!d || d->eBuscarPortaVelocidade_DUAL_DarumaFramework() != 1) return 1;
    RelatorioAberto = true;
    return 0;
}

int TLibDaruma121::RelatorioGerencial_NFC_e(const QString& texto)
{
    auto* d = lib();
    if (!d) return 1;
    return enviaEmBlocosNfce(texto, 10, [this, d](const QString& b) {
        iRetornoNF = d->iImprimirTexto_DUAL_DarumaFramework(latin(QStringLiteral("<c>") + b + QStringLiteral("</c>")).constData(), 0);
        return iRetornoNF == 1;
    });
}

int TLibDaruma121::FechaRelatorioGerencial_NFC_e()
{
    // The flag is cleared before printing, so a second closing sends no further feed or cut. The
    // closing answers 0 in every case, whatever the library says.
    if (RelatorioAberto) {
        RelatorioAberto = false;
        if (auto* d = lib()) {
            d->iImprimirTexto_DUAL_DarumaFramework("<c>\r\n\r\n</c>", 0);
            d->iImprimirTexto_DUAL_DarumaFramework("<gui></gui>", 0);
        }
    }
    iRetornoNF = 1;
    return 0;
}

// Answers the library's own code, where 1 is success. An unknown kind, such as "qrc" coming from
// ComandoTX, sends nothing and gives 0.
int TLibDaruma121::iImprimirTexto_DUAL(const QString& texto, const QString& tipo)
{
    auto* d = lib();
    if (!d) return 0;
    QString marcacao;
    if (tipo == QLatin1String("txt")) marcacao = QStringLiteral("<c>") + texto + QStringLiteral("</c>");
    else if (tipo == QLatin1String("bar"))
        marcacao = QStringLiteral("<code39><txt><w3><h90>") + texto + QStringLiteral("</h90></w3></txt></code39>");
    else if (tipo == QLatin1String("gui")) marcacao = QStringLiteral("<gui></gui>");
    else return 0;
    iRetornoNF = d->iImprimirTexto_DUAL_DarumaFramework(latin(marcacao).constData(), 0);
    return iRetornoNF;
}

int TLibDaruma121::ComandoTX(const QString& tipo, const QString& texto, const QString&)
{
    if (tipo == QLatin1String("gav")) return OpenCashNFCe();
    // Both letters print the same way here: bold and alignment are not passed on.
    if (tipo == QLatin1String("n") || tipo == QLatin1String("N")) return iImprimirTexto_DUAL(texto, QStringLiteral("txt"));
    return iImprimirTexto_DUAL(texto, tipo);
}

// ---- status ----

void TLibDaruma121::StatusECF(int tipo, QString& saida)
{
    auto* d = lib();
    if (!d) return;
    // Shared by the cases that read one numbered item: the size is the length of the buffer the
    // library writes into, and r receives its code so a case can tell whether there was an answer.
    const auto informacao = [d](const char* indice, int tamanho, int& r) {
        QByteArray b(tamanho, ' ');
        r = d->rRetornarInformacao_ECF_Daruma(indice, b.data());
        return lido(b);
    };
    int r = 0;
    switch (tipo) {
    case 1:
        EsperaImpressora(300);
        saida = QLatin1Char('0') + SoNumeros(informacao("26", 6, r));
        break;
    case 2: {
        QByteArray b(14, ' ');
        d->rCFSubTotal_ECF_Daruma(b.data());
        saida = QLatin1Char('0') + SoNumeros(lido(b));
        break;
    }
    case 3: case 4: {
        QByteArray data(10, ' '), hora(10, ' ');
        d->rDataHoraImpressora_ECF_Daruma(data.data(), hora.data());
        // Keeps day, month and the last two digits of the year: 25122024 gives "2512" and "24",
        // hence 251224.
        saida = tipo == 3 ? lido(data).mid(0, 4) + lido(data).mid(6, 2) : lido(hora).left(6);
        break;
    }
    case 5:
        EsperaImpressora(300);
        saida = QLatin1Char('0') + SoNumeros(informacao("107", 3, r));
        break;
    case 6: {
        // An answer the printer did not give is no coupon state: neither open nor closed.
        const QString estado = informacao("57", 1, r);
        if (r != 1 || estado.isEmpty()) saida.clear();
        else saida = estado == QLatin1String("0") ? QStringLiteral("FECHADO") : QStringLiteral("ABERTO");
        break;
    }
    case 7: {
        QByteArray b(1, ' ');
        d->rVerificarReducaoZ_ECF_Daruma(b.data());
        saida = lido(b) == QLatin1String("1") ? QStringLiteral("Z_PENDENTE") : QStringLiteral("Z_LIBERADA");
        break;
    }
    default: break;
    }
}

// The argument is not used: the operator's answer decides whether daylight saving is switched on
// or off.
int TLibDaruma121::HorarioVerao(bool)
{
    auto* d = lib();
    if (!d) return 1;
    if (ConfirmaSimNao(QStringLiteral("Entrar no horário de verão ?")))
        return analisado(d->confHabilitarHorarioVerao_ECF_Daruma());
    return analisado(d->confDesabilitarHorarioVerao_ECF_Daruma());
}

int TLibDaruma121::OpenCash()
{
    auto* d = lib();
    return d ? analisado(d->eAbrirGaveta_ECF_Daruma()) : 1;
}

int TLibDaruma121::OpenCashNFCe()
{
    auto* d = lib();
    return d ? d->iImprimirTexto_DUAL_DarumaFramework("<g></g>", 0) : 0;
}

// Any type other than "SU" is a withdrawal. The analysis shows a failure, but the raw library code
// is returned, so 1 means success here, whereas OpenCash gives 0.
int TLibDaruma121::SuprimentoCaixa(const QString& valor, const QString& tipo)
{
    auto* d = lib();
    if (!d) return 0;
    const int r = tipo == QLatin1String("SU") ? d->iSuprimento_ECF_Daruma(latin(valor).constData(), "Dinheiro")
                                              : d->iSangria_ECF_Daruma(latin(valor).constData(), "Dinheiro");
    analisado(r);
    return r;
}

// ---- card payments ----

int TLibDaruma121::ImpressoraEstaAtiva_TEF()
{
    auto* d = lib();
    if (!d) return 0;
    const int r = modoDriverDoTexto(Produto) == ModoDriver::Ecf ? d->rVerificarImpressoraLigada_ECF_Daruma()
                                                  : d->rStatusImpressora_DUAL_DarumaFramework();
    return r == 1 ? 1 : 0;
}

// Answers 1 when the paper is out. A query that fails gives 0 as well, so the result means
// something only after ImpressoraEstaAtiva_TEF has answered 1.
int TLibDaruma121::Fim_de_Papel_TEF()
{
    auto* d = lib();
    if (!d) return 0;
    if (modoDriverDoTexto(Produto) == ModoDriver::Ecf) {
        QByteArray b(100, ' ');
        if (d->rStatusImpressoraBinario_ECF_Daruma(b.data()) != 1) return 0;
        const QString s = lido(b);
        // Positions count from zero, so these are the eighth and thirteenth characters of the
        // status text; a "1" in either reports the end of the paper.
        return s.mid(7, 1) == QLatin1String("1") || s.mid(12, 1) == QLatin1String("1") ? 1 : 0;
    }
    QByteArray b(32, ' ');
    if (d->rConsultaStatusImpressora_DUAL_DarumaFramework("4", "0", b.data()) != 1) return 0;
    return lido(b).left(1) == QLatin1String("1") ? 1 : 0;
}

// Loops until the printer answers and has paper, or the operator declines. Paper is asked about
// only if the printer responded, and the question shown follows from that. It gives 0 with the
// keyboard unlocked; after a "SIM" the keyboard is locked again before testing.
int TLibDaruma121::Testa_Fim_De_Papel_E_Ativa_Daruma121()
{
    for (;;) {
        const bool responde = ImpressoraEstaAtiva_TEF() == 1;
        if (responde && Fim_de_Papel_TEF() == 0) {
            EsperaImpressora(300);
            return 1;
        }
        Travar_Teclado_TEF(false);
        if (MensagemBotao(QString(), QString::fromUtf8(responde ? kFimDoPapel : kNaoResponde), 4, 0) != QLatin1String("SIM"))
            return 0;
        Travar_Teclado_TEF(true);
    }
}

void TLibDaruma121::Travar_Teclado_TEF(bool trava)
{
    auto& d = darumaFramework();
    if (d.carregada()) d.eTEF_TravarTeclado_ECF_Daruma(trava ? 1 : 0);
}

void TLibDaruma121::Set_Focus_TEF(const QString& titulo)
{
    if (auto* d = lib()) analisado(d->eTEF_SetarFoco_ECF_Daruma(latin(titulo).constData()));
}

void TLibDaruma121::Daruma_Analisa_Retorno(int codigo)
{
    // Unlocking comes first so that the keyboard is free whatever the outcome, including while a
    // failure message is on screen.
    Travar_Teclado_TEF(false);
    auto& d = darumaFramework();
    if (!d.carregada()) return;
    QByteArray aviso(300, ' '), erro(300, ' '), interpretacao(300, ' ');
    d.eRetornarAvisoErroUltimoCMD_ECF_Daruma(aviso.data(), erro.data());
    d.eInterpretarRetorno_ECF_Daruma(codigo, interpretacao.data());
    NumeroAviso = lido(aviso);
    NumeroErro = lido(erro);
    Interpretacao = lido(interpretacao);
    // The numbers and the explanation are stored for successes too; only the message is limited to
    // failures.
    if (codigo == 1) return;
    m_front.avisa(QStringLiteral("Retorno do Método = ") + Interpretacao + QStringLiteral("\rNúmero Erro = ") + NumeroErro
                  + QStringLiteral("\rNúmero Aviso = ") + NumeroAviso);
}
