/*
 * Drives a fiscal printer through the BemaFI32 library and an NFC-e receipt printer through the
 * mp2032 library. The mode text given to InitComm and EndComm selects the library, and bema() and
 * mp() hand it out, or null after a warning when it is not loaded. Fiscal commands mostly leave
 * their result in the state m_st and then call Analisa_iRetorno, which warns about a failed call
 * or a bad printer status and answers 0 or 1. The card payment methods add retry questions and a
 * keyboard lock around the same commands. ComandoTX carries the raw printing used by the NFC-e
 * reports.
 */
#include "devices/drivers/Libmp40fi300.h"

#include "devices/drivers/BibliotecaFabricante.h"
#include "devices/drivers/BlocosTexto.h"
#include "devices/frontend/Espera.h"
#include "devices/frontend/LibFiscal.h"

#include <core/Mensagens.h>
#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <map>

using namespace vk::dispositivos;

namespace {

// Turns a buffer filled by the library into text. Reading stops at the first zero byte and the
// spaces that padded the buffer are trimmed.
QString buffer(const QByteArray& b) { return QString::fromLatin1(b.constData()).trimmed(); }

// Reads an amount written with a decimal comma, "2,50" giving 2.5. Empty or unreadable text gives
// 0, which the callers take as no surcharge or no discount.
double numeroDe(const QString& t)
{
    QString s = t.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}

} // namespace

// One state for the whole program, created at the first call and passed on by the one-argument
// constructor. The printer model found by InitComm and the last result are therefore not tied to a
// single driver object.
TLibmp40fi300::Estado& TLibmp40fi300::estado()
{
    static Estado e;
    return e;
}

TLibmp40fi300::TLibmp40fi300(TLibFiscal& front)
    : TLibmp40fi300(front, estado())
{
}

// Takes the state from the caller, for a driver that should not work on the program-wide one.
TLibmp40fi300::TLibmp40fi300(TLibFiscal& front, Estado& e)
    : m_front(front)
    , m_st(e)
{
}

// Gives the fiscal library, or null after warning with the loader's message. Callers must test for
// null and answer their own failure value, since that is 1 in some methods and 0 in others.
BemaFI32* TLibmp40fi300::bema()
{
    auto& lib = bemaFI32();
    if (lib.carregada()) return &lib;
    m_front.avisa(lib.erro());
    // Zero is the communication error in the table of Analisa_iRetorno, so the state does not keep
    // the result of an earlier successful command.
    m_st.iRetorno = 0;
    return nullptr;
}

MP2032* TLibmp40fi300::mp()
{
    auto& lib = mp2032();
    if (lib.carregada()) return &lib;
    m_front.avisa(lib.erro());
    return nullptr;
}

// ---- opening ----

namespace {

// mp2032.ini in the program folder tells the library the printer model; a missing file is
// written whole with model 7 (another name, then renamed).
int modeloMp2032()
{
    const QString arquivo = QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("mp2032.ini"));
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString secao, valor;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString linha = in.readLine().trimmed();
            // Remembers the current section, because the model key counts only under [Sistema].
            // Lines starting with # do not match the key and are passed over.
            if (linha.startsWith(QLatin1Char('['))) secao = linha.mid(1, linha.indexOf(QLatin1Char(']')) - 1);
            else if (secao.compare(QLatin1String("Sistema"), Qt::CaseInsensitive) == 0
                     && linha.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("ModeloImpressora"),
                                                                                 Qt::CaseInsensitive) == 0)
                valor = linha.section(QLatin1Char('='), 1);
        }
        // The leading zero lets an empty value convert to 0, which then falls back to model 7; a
        // value of "8" becomes "08" and reads as 8.
        const int modelo = (QLatin1Char('0') + SoNumeros(valor)).toInt();
        return modelo <= 0 ? 7 : modelo;
    }
    // QSaveFile replaces the target only on commit, so an interrupted write leaves no half-written
    // settings. If the file cannot be created, model 7 is used all the same.
    QSaveFile novo(arquivo);
    if (novo.open(QIODevice::WriteOnly | QIODevice::Text)) {
        novo.write("[Sistema]\nLog=1\nPath=C:\\\nControlePorta=1\nSetComando=0\nIniciaPortaMS=3800\n"
                   "ModeloImpressora=7\n#ModeloImpressora 4200=7 mp4200\n#ModeloImpressora 2500=8 mp2500\n");
        novo.commit();
    }
    return 7;
}

} // namespace

// Opens the receipt printer in NFC-e mode and the fiscal printer otherwise, answering 1 for
// success. The port text matters only in NFC-e mode; the fiscal library is opened without one.
int TLibmp40fi300::InitComm(const QString& porta, const QString& modo)
{
    if (modoDriverDoTexto(modo) == ModoDriver::Nfce) {
        PortaNFCe = porta.toUpper();
        // An open port is kept: a second call sends nothing to the library and answers 1.
        if (!PortaAberta) {
            auto* m = mp();
            if (!m) return 0;
            // The model is configured before the port is opened, so that the library already knows
            // which printer it is starting.
            m->ConfiguraModeloImpressora(modeloMp2032());
            if (m->IniciaPorta(latin(PortaNFCe).constData()) != 1) return 0;
            PortaAberta = true;
        }
        return 1;
    }
    auto* b = bema();
    if (!b) return 0;
    if (b->AbrePortaSerial() != 1) return 0;
    // Room for the ten characters that are read plus an end byte, filled with spaces in case the
    // library writes less.
    QByteArray modelo(11, ' ');
    b->ModeloImpressora(modelo.data());
    const QString texto = QString::fromLatin1(modelo.constData()).left(10);
    // A printer counts as MFD unless its name holds one of the four older model names. "MP4000FI"
    // does not contain "MP40FI", so it stays MFD and also sets ModeloMP4000. SaleItem picks its
    // command from these two flags, so InitComm has to run before the first sale.
    m_st.ModeloMFD = true;
    for (const char* m : {"MP20FI", "MP40FI", "MP25FI", "MP50FI"})
        if (ContemTexto(QLatin1String(m), texto)) m_st.ModeloMFD = false;
    m_st.ModeloMP4000 = ContemTexto(QStringLiteral("MP4000FI"), texto);
    return 1;
}

// Closes the port of the library the mode selects. The libraries are asked directly instead of
// through bema() and mp(), so closing gives no warning when one was never loaded.
void TLibmp40fi300::EndComm(const QString& modo)
{
    if (modoDriverDoTexto(modo) == ModoDriver::Nfce) {
        if (mp2032().carregada()) mp2032().FechaPorta();
        PortaAberta = false;
        return;
    }
    if (bemaFI32().carregada()) bemaFI32().FechaPortaSerial();
}

// Passes on the library's own result, where 1 is success, and not the 0 for success that most
// operations here answer.
int TLibmp40fi300::AvancaLinha(int linhas)
{
    auto* b = bema();
    return b ? b->LinhasEntreCupons(linhas) : 0;
}

// ---- the coupon ----

int TLibmp40fi300::CancelaItem(const QString& item, const QString&)
{
    auto* b = bema();
    if (!b) return 1;
    // The result is kept in the state, where Analisa_iRetorno looks for it; the two calls belong
    // together and no other command should come between them.
    guarda(b->CancelaItemGenerico(latin(item).constData()));
    return Analisa_iRetorno();
}

int TLibmp40fi300::RelatorioECF(const QString&, const QString& tipo)
{
    // Kinds this printer has no report for (the front end's "6" and "7") answer failure: a
    // report that was not made is never reported as made.
    if (tipo != QLatin1String("0") && tipo != QLatin1String("1") && tipo != QLatin1String("3")
        && tipo != QLatin1String("4"))
        return 1;
    auto* b = bema();
    if (!b) return 1;
    if (tipo == QLatin1String("0")) guarda(b->LeituraX());
    else if (tipo == QLatin1String("1")) guarda(b->ReducaoZ("", ""));
    else guarda(b->CancelaCupom());
    // Judged before the paper feed, because Analisa_iRetorno asks for the printer's status and
    // that should still be the status of the report, not of the feed.
    const int r = Analisa_iRetorno();
    AvancaLinha(10);
    return r;
}

// Opens the coupon and answers 1 when it is open, the reverse of the 0 for success in the methods
// that follow. The header data is not used, as the library is called with no customer document.
int TLibmp40fi300::SayCabecalho(const CabecalhoCupom&)
{
    auto* b = bema();
    if (!b) return 0;
    guarda(b->AbreCupom(""));
    if (Analisa_iRetorno() == 0) return 1;
    // The coupon did not open: whatever the subtotal reads, no coupon of this sale is open, and
    // one left by an earlier sale (positive subtotal, or open without items) is pending.
    return 0;
}

// Sells one item with the command that fits the printer model: one for the MP4000, one for the
// other MFD models and one for the older printers. Answers 0 when the item was accepted.
int TLibmp40fi300::SaleItem(const ItemVenda& i)
{
    auto* b = bema();
    if (!b) return 1;
    // The length of the text decides the quantity type: "12" goes as a whole number (I) and
    // "1,500", with five characters, as a fraction (F).
    const QString tipoQuantidade = i.quantidade.size() < 5 ? QStringLiteral("I") : QStringLiteral("F");
    const QString unidade = i.unidade.left(2);
    const double desconto = numeroDe(i.desconto);
    // A discount is sent as an amount in cents: "2,50" gives type $ and the text 250. Without one,
    // a zero percentage is sent, so the field is filled in both cases.
    const QString tipoDesconto = desconto > 0 ? QStringLiteral("$") : QStringLiteral("%");
    const QString valorDesconto = desconto > 0 ? QString::number(qRound64(desconto * 100)) : QStringLiteral("0000");
    const int decimais = i.tresDecimais ? 3 : 2;
    const bool complemento = !i.complemento.isEmpty();
    if (m_st.ModeloMFD) {
        QString quantidade = i.quantidade;
        // The MFD commands get a quantity with three decimals, so "2" becomes "2,000"; a text that
        // already has a comma is left alone.
        if (!quantidade.contains(QLatin1Char(','))) quantidade += QStringLiteral(",000");
        const QString descricao = complemento ? i.descricao + QLatin1Char(' ') + i.complemento : i.descricao;
        if (m_st.ModeloMP4000)
            guarda(b->VendeItemArredondamentoMFD(latin(i.codigo).constData(), latin(descricao).constData(),
                                                 latin(i.aliquota).constData(), latin(unidade).constData(),
                                                 latin(quantidade).constData(), latin(i.preco).constData(), "00,00",
                                                 "00,00", 1));
        else
            guarda(b->VendeItemDepartamento(latin(i.codigo).constData(), latin(descricao).constData(),
                                            latin(i.aliquota).constData(), latin(i.preco).constData(),
                                            latin(quantidade).constData(), "0000", latin(valorDesconto).constData(),
                                            "00", latin(unidade).constData()));
        return Analisa_iRetorno();
    }
    QString descricao = i.descricao;
    if (complemento) {
        descricao = descricao.trimmed();
        // The older command takes the complement in a separate call, which has to come before the
        // sale because it prepares the description of the item sold next. The unit of measure
        // below is sent ahead for the same reason.
        b->AumentaDescricaoItem(latin(descricao + QLatin1Char(' ') + i.complemento).constData());
    }
    b->UsaUnidadeMedida(latin(unidade).constData());
    guarda(b->VendeItem(latin(i.codigo).constData(), latin(descricao).constData(), latin(i.aliquota).constData(),
                        latin(tipoQuantidade).constData(), latin(i.quantidade).constData(), decimais,
                        latin(i.preco).constData(), latin(tipoDesconto).constData(), latin(valorDesconto).constData()));
    return Analisa_iRetorno();
}

// Gives the closing command its adjustment letter and value: A with the surcharge when that is
// above zero, otherwise D with the discount, even if the discount is zero. When both are filled
// in, the surcharge wins.
void TLibmp40fi300::ajusteDoFechamento(const FechamentoCupom& f, QString& tipo, QString& valor)
{
    if (numeroDe(f.acrescimo) > 0) {
        tipo = QStringLiteral("A");
        valor = f.acrescimo;
    } else {
        tipo = QStringLiteral("D");
        valor = f.desconto;
    }
}

// Puts the payment form on a first line of its own, except for cash and credit sales, which leave
// the message unchanged.
QString TLibmp40fi300::mensagemComForma(const QString& forma, const QString& mensagem)
{
    const QString f = forma.toUpper();
    if (f != QLatin1String("DINHEIRO") && f != QLatin1String("VENDA A PRAZO"))
        return QStringLiteral("Forma de Pagamento: ") + forma + QStringLiteral("\r\n") + mensagem;
    return mensagem;
}

// Cash is given one fixed spelling whatever the case of the input, and other names pass unchanged.
// CupomVinculado compares with exactly this spelling.
QString TLibmp40fi300::formaDinheiro(const QString& forma)
{
    return forma.compare(QLatin1String("DINHEIRO"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Dinheiro") : forma;
}

// A credit sale is respelled only when indicador is set; otherwise only the cash rule applies.
QString TLibmp40fi300::formaDoFechamento(const FechamentoCupom& f)
{
    if (f.indicador && f.forma.toUpper() == QLatin1String("VENDA A PRAZO")) return QStringLiteral("Venda a Prazo");
    return formaDinheiro(f.forma);
}

// Closes the coupon in a single command with adjustment, payment and message. Answers 0 for
// success and 1 for failure, also when the library is not loaded.
int TLibmp40fi300::FechaDireto(const FechamentoCupom& f)
{
    auto* b = bema();
    if (!b) return 1;
    QString tipo, valor;
    ajusteDoFechamento(f, tipo, valor);
    QString mensagem = mensagemComForma(f.forma, f.mensagem);
    const QString forma = formaDoFechamento(f);
    b->AcionaGaveta(); // the drawer opens before the coupon closes
    // Done after the payment form line was added, so the customer document ends up above that
    // line.
    if (!f.clienteDocumento.isEmpty()) mensagem = trocaLinhaCpf(mensagem);
    guarda(b->FechaCupom(latin(forma).constData(), latin(tipo).constData(), "$", latin(valor).constData(),
                         latin(f.pago).constData(), latin(mensagem).constData()));
    return Analisa_iRetorno();
}

// Moves the customer document line to the top and rewrites it with a masked number and the phone.
// The line is cut at its colons: "CNPJ/CPF: 12345678901 Fone:5555" gives the digits 12345678901
// and the rest 5555. The other lines keep their order and each ends with a line break. A message
// without such a line is returned as it came.
QString TLibmp40fi300::trocaLinhaCpf(const QString& mensagem)
{
    const QStringList linhas = mensagem.split(QStringLiteral("\r\n"));
    QString primeira;
    QStringList outras;
    for (const QString& l : linhas) {
        if (!l.contains(QLatin1String("CNPJ/CPF:"), Qt::CaseInsensitive)) {
            outras << l;
            continue;
        }
        const QString documento = SoNumeros(l.section(QLatin1Char(':'), 1, 1));
        // Without digits there is nothing to mask, so the whole message is returned untouched.
        if (documento.isEmpty()) return mensagem;
        const QString resto = l.section(QLatin1Char(':'), 2);
        // Fewer than 12 digits is treated as a person's number (F) and 12 or more as a company's
        // (J): 11 digits give F and 14 give J.
        const QString mascarado = MascaraCpfCnpj(documento, documento.size() < 12 ? QStringLiteral("F") : QStringLiteral("J"));
        primeira = QStringLiteral("CNPJ/CPF: ") + AjustaLargura(mascarado, 20, true) + QStringLiteral(" / F:") + resto;
    }
    if (primeira.isEmpty()) return mensagem;
    QString r = primeira + QStringLiteral("\r\n");
    for (const QString& l : outras) r += l + QStringLiteral("\r\n");
    return r;
}

// ---- card-linked receipts and management reports ----

int TLibmp40fi300::CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto)
{
    auto* b = bema();
    if (!b) return 1;
    const QString f = formaDinheiro(forma);
    int r;
    // The linked receipt is for payments other than cash. The test works because formaDinheiro has
    // already brought every spelling of cash to this one.
    if (f != QLatin1String("Dinheiro")) {
        guarda(b->AbreComprovanteNaoFiscalVinculado(latin(f).constData(), latin(valor).constData(),
                                                   latin(numero).constData()));
        // The results are joined with | and not ||, so the text and the closing are sent even when
        // an earlier step failed, and a failure in one of them makes the answer 1.
        r = Analisa_iRetorno() | UsaCupomVinculado(texto);
        r |= FechaCupomVinculado();
    } else {
        // Cash has no linked receipt: its text goes out as a management report.
        AbreRelatorioGerencial();
        r = RelatorioGerencial(texto);
        r |= FechaRelatorioGerencial();
    }
    AvancaLinha(10);
    return r;
}

int TLibmp40fi300::AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero)
{
    auto* b = bema();
    if (!b) return 0;
    const QString f = formaDinheiro(forma);
    b->AbreComprovanteNaoFiscalVinculado(latin(f).constData(), latin(valor).constData(), latin(numero).constData());
    return 0;
}

// Sends the receipt text through enviaEmBlocos with 3 as the block size. A block counts as
// accepted only when the library answers exactly 1.
int TLibmp40fi300::UsaCupomVinculado(const QString& texto)
{
    auto* b = bema();
    if (!b) return 1;
    return enviaEmBlocos(texto, 3, [b](const QString& bloco) {
        return b->UsaComprovanteNaoFiscalVinculado(latin(bloco).constData()) == 1;
    });
}

// Answers 1 both when the library is not loaded and when it refuses the closing.
int TLibmp40fi300::FechaCupomVinculado()
{
    auto* b = bema();
    return b && b->FechaComprovanteNaoFiscalVinculado() == 1 ? 0 : 1;
}

// Sends no command to the printer. It only sets the last result to 1, the success value, so that
// an old error is not left in the state.
int TLibmp40fi300::AbreRelatorioGerencial()
{
    m_st.iRetorno = 1;
    return 0;
}

// Same block size and same test as UsaCupomVinculado, but with the management report command.
int TLibmp40fi300::RelatorioGerencial(const QString& texto)
{
    auto* b = bema();
    if (!b) return 1;
    return enviaEmBlocos(texto, 3, [b](const QString& bloco) {
        return b->RelatorioGerencial(latin(bloco).constData()) == 1;
    });
}

int TLibmp40fi300::FechaRelatorioGerencial()
{
    auto* b = bema();
    return b && b->FechaRelatorioGerencial() == 1 ? 0 : 1;
}

// Registers one payment of a coupon that is paid in several parts. Only the first part should pass
// iniciaFechamento as true, since that call starts the closing and the later payments belong to
// the same closing.
int TLibmp40fi300::PagaParcial(const QString& valor, const QString& forma, bool iniciaFechamento)
{
    auto* b = bema();
    if (!b) return 1;
    const QString f = formaDinheiro(forma);
    // A surcharge of zero: the closing starts without changing the total.
    if (iniciaFechamento) b->IniciaFechamentoCupom("A", "$", "0");
    guarda(b->EfetuaFormaPagamento(latin(f).constData(), latin(valor).constData()));
    return Analisa_iRetorno();
}

// The result does not go through Analisa_iRetorno, so a refusal by the library is only answered as
// 1, without a warning or a status check.
int TLibmp40fi300::RecebimentoNF_TEF(const QString& valor, const QString& forma)
{
    auto* b = bema();
    return b && b->RecebimentoNaoFiscal("01", latin(valor).constData(), latin(forma).constData()) == 1 ? 0 : 1;
}

void TLibmp40fi300::ADDTotalizadorNF_TEF()
{
    if (auto* b = bema()) b->NomeiaTotalizadorNaoSujeitoIcms(1, "BANRISUL");
}

// ---- status ----

void TLibmp40fi300::StatusECF(int tipo, QString& saida)
{
    auto* b = bema();
    if (!b) return;
    // Kind 6 tells whether a coupon is open. ST1 counts only when the printer acknowledged with
    // ACK 6, and its bit 1 (value 2) means an open coupon, as in the table of Retorno_Impressora.
    if (tipo == 6) {
        int ack = 0, st1 = 0, st2 = 0;
        b->RetornoImpressora(&ack, &st1, &st2);
        saida = ack == 6 && (st1 & 2) ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO");
        return;
    }
    // The library writes straight into these buffers, so each is created with the size of its
    // field before the call. A smaller one would be written past its end.
    QByteArray a, d(6, ' ');
    switch (tipo) {
    case 1: a = QByteArray(6, ' '); guarda(b->NumeroCupom(a.data())); break;
    case 2: a = QByteArray(14, ' '); guarda(b->SubTotal(a.data())); break;
    // Date and time come from one call: kind 3 returns the date buffer and kind 4 the time buffer.
    case 3: case 4: a = QByteArray(6, ' '); guarda(b->DataHoraImpressora(d.data(), a.data())); break;
    case 5: a = QByteArray(4, ' '); guarda(b->NumeroCaixa(a.data())); break;
    // An unknown kind leaves saida as the caller passed it.
    default: return;
    }
    // Called for its warnings; the answer is not used. A buffer the library left blank is trimmed
    // to an empty text.
    Analisa_iRetorno();
    saida = buffer(tipo == 3 ? d : a);
}

// Reads the printer's state and shows the three values to the operator as well as returning them
// in saida.
void TLibmp40fi300::StatusImpressora(QString& saida)
{
    auto* b = bema();
    if (!b) return;
    int ack = 0, st1 = 0, st2 = 0;
    guarda(b->VerificaEstadoImpressora(&ack, &st1, &st2));
    m_st.ACK = ack;
    m_st.ST1 = st1;
    m_st.ST2 = st2;
    Analisa_iRetorno();
    // Built from the local values, because Analisa_iRetorno may have asked the printer again and
    // replaced those in the state.
    saida = QStringLiteral("Retorno da Impressora:\rACK = %1\rST1 = %2\rST2 = %3").arg(ack).arg(st1).arg(st2);
    m_front.avisa(saida);
}

void TLibmp40fi300::PrintCheque(const QString& banco, const QString& valor, const QString& favorecido,
                                const QString& cidade, const QString& data)
{
    auto* b = bema();
    if (!b) return;
    guarda(b->ImprimeCheque(latin(banco).constData(), latin(valor).constData(), latin(favorecido).constData(),
                            latin(cidade).constData(), latin(data).constData(), ""));
    Analisa_iRetorno();
}

int TLibmp40fi300::HorarioVerao(bool)
{
    auto* b = bema();
    return b ? b->ProgramaHorarioVerao() : 0;
}

int TLibmp40fi300::OpenCash()
{
    auto* b = bema();
    if (!b) return 1;
    guarda(b->AcionaGaveta());
    return Analisa_iRetorno();
}

// "SU" puts money into the drawer and any other type takes it out. The answer is the library's
// own, with 1 for success, and 0 when the library is not loaded.
int TLibmp40fi300::SuprimentoCaixa(const QString& valor, const QString& tipo)
{
    auto* b = bema();
    if (!b) return 0;
    if (tipo == QLatin1String("SU")) return b->Suprimento(latin(valor).constData(), "Dinheiro");
    return b->Sangria(latin(valor).constData());
}

// ---- card payments ----

int TLibmp40fi300::ImpressoraEstaAtiva_TEF()
{
    int r;
    // In the Dual mode of Produto the receipt printer is asked, otherwise the fiscal one.
    // Fim_de_Papel_TEF makes the same choice, so both questions go to the same printer.
    if (modoDriverDoTexto(Produto) == ModoDriver::Dual) {
        auto* m = mp();
        r = m ? m->Le_Status() : 0;
    } else {
        auto* b = bema();
        r = b ? b->VerificaImpressoraLigada() : 0;
    }
    // Status values 1 and 24 both count as a printer that answers.
    return r == 1 || r == 24 ? 1 : 0;
}

int TLibmp40fi300::Fim_de_Papel_TEF()
{
    if (modoDriverDoTexto(Produto) == ModoDriver::Dual) {
        auto* m = mp();
        return m && m->Le_Status() == 32 ? 1 : 0;
    }
    auto* b = bema();
    if (!b) return 0;
    // Cleared first, so that a call that fails cannot leave the values of an earlier query to be
    // read as this one's.
    m_st.ACK = m_st.ST1 = m_st.ST2 = 0;
    b->RetornoImpressora(&m_st.ACK, &m_st.ST1, &m_st.ST2);
    // Bit 7 of ST1 (value 128) is the end of paper. ST1 = 130 is 128 + 2, no paper with a coupon
    // open, and answers 1; ST1 = 2 answers 0.
    return m_st.ACK == 6 && m_st.ST1 >= 128 ? 1 : 0;
}

// Only an explicit "SIM" repeats; any other answer gives up.
bool TLibmp40fi300::perguntaRepetir(const QString& pergunta)
{
    return MensagemBotao(QString(), pergunta, 4, 0) == QLatin1String("SIM");
}

// Waits until the printer answers and has paper, asking the operator after each failed check.
// Answers 1 when it is ready and 0 when the operator gives up, in which case the keyboard is left
// unlocked.
int TLibmp40fi300::Testa_Fim_De_Papel_E_Ativa_Bematech()
{
    for (;;) {
        const bool responde = ImpressoraEstaAtiva_TEF() == 1;
        if (responde && Fim_de_Papel_TEF() == 0) {
            EsperaImpressora(500);
            return 1;
        }
        // The operator must be able to answer, so the keyboard is released for the question and
        // locked again before the next attempt.
        Travar_Teclado_TEF(false);
        if (!perguntaRepetir(responde ? QStringLiteral("Fim do Papel. Tente Imprimir Novamente ?")
                                      : QStringLiteral("Impressora Não Responde. Tente Imprimir Novamente ?")))
            return 0;
        Travar_Teclado_TEF(true);
    }
}

void TLibmp40fi300::Travar_Teclado_TEF(bool trava)
{
    // The keyboard lock is the Daruma library's; without that library there is nothing to lock.
    auto& lib = darumaTeclado();
    if (lib.carregada()) lib.eTEF_TravarTeclado_ECF_Daruma(trava ? 1 : 0);
}

// The closing for card payments. Unlike FechaDireto it does not give up at the first failure:
// printer check, drawer, second check and closing each go on until they succeed or the operator
// declines. Once the operator declines, the remaining steps are skipped.
int TLibmp40fi300::FechaDireto_TEF(const FechamentoCupom& f)
{
    auto* b = bema();
    if (!b) return 1;
    QString tipo, valor;
    ajusteDoFechamento(f, tipo, valor);
    QString mensagem = f.mensagem;
    Travar_Teclado_TEF(true);
    if (!f.clienteDocumento.isEmpty()) mensagem = trocaLinhaCpf(mensagem);
    const QString naoResponde = QStringLiteral("Impressora Não Responde. Tente Imprimir Novamente ?");
    bool desistiu = Testa_Fim_De_Papel_E_Ativa_Bematech() == 0;
    // A drawer command that does not answer 1 is taken as a printer that does not respond, and the
    // same question is asked.
    while (!desistiu && b->AcionaGaveta() != 1) {
        Travar_Teclado_TEF(false);
        desistiu = !perguntaRepetir(naoResponde);
    }
    if (!desistiu) {
        Travar_Teclado_TEF(true);
        // Checked again because the printer may have been switched off or run out of paper while
        // the drawer step was being repeated.
        desistiu = Testa_Fim_De_Papel_E_Ativa_Bematech() == 0;
    }
    while (!desistiu) {
        guarda(b->FechaCupom(latin(f.forma).constData(), latin(tipo).constData(), "$", latin(valor).constData(),
                             latin(f.pago).constData(), latin(mensagem).constData()));
        // The stored result is tested directly instead of through Analisa_iRetorno, so a failed
        // attempt leads to the question and not to a warning first.
        if (m_st.iRetorno == 1) {
            EsperaImpressora(500);
            break;
        }
        Travar_Teclado_TEF(false);
        desistiu = !perguntaRepetir(naoResponde);
    }
    // Both outcomes pass here, so the keyboard is never left locked when the method returns.
    Travar_Teclado_TEF(false);
    if (desistiu) return 1; // the card transaction must not be confirmed
    // The closing command was accepted, but the printer's status may still report an error, and
    // then the answer is 1.
    return Analisa_iRetorno();
}

// ---- raw printing on the NFC-e receipt printer ----

int TLibmp40fi300::ComandoTX(const QString& tipo, const QString& texto, const QString& alinhamento)
{
    // The type selects the work: N or n for a text line, qrc for a QR code, bar for a CODE128 bar
    // code, gui for the paper cut and gav for the drawer. Nonzero is success here, so the report
    // methods below compare with 0.
    auto* m = mp();
    if (!m) return 0;
    // Sends a short command with its length, so the bytes do not depend on an end mark.
    const auto envia = [m](std::initializer_list<char> bytes) {
        const QByteArray b(bytes.begin(), static_cast<int>(bytes.size()));
        return m->ComandoTX(b.constData(), b.size());
    };
    const bool centro = alinhamento == QLatin1String("C");
    // The starting value stands for success: a type that matches no branch sends nothing and
    // answers 1.
    int r = 1;
    if (tipo == QLatin1String("N") || tipo == QLatin1String("n")) {
        if (centro) envia({27, 'a', 1});
        m->AjustaLarguraPapel(58);
        envia({27, '3', 18});
        // N and n differ only in the last argument, 1 for N and 0 for n.
        m->FormataTX(latin(texto + QStringLiteral("\r\n")).constData(), 1, 0, 0, 0, tipo == QLatin1String("N") ? 1 : 0);
        // ESC @ resets the printer, so the centring and line spacing set above do not carry over
        // to the next text.
        r = envia({27, '@', 13});
    } else if (tipo == QLatin1String("qrc")) {
        // A QR code is centred whatever alignment the caller asked for.
        envia({27, 'a', 1});
        m->ImprimeCodigoQRCODE(1, 5, 0, 10, 1, latin(texto).constData());
        r = envia({27, '@', 13});
    } else if (tipo == QLatin1String("bar")) {
        m->ConfiguraCodigoBarras(90, 1, 2, 0, 10);
        r = m->ImprimeCodigoBarrasCODE128(latin(QStringLiteral("00") + texto).constData());
    } else if (tipo == QLatin1String("gui")) {
        r = m->AcionaGuilhotina(1);
    } else if (tipo == QLatin1String("gav")) {
        // 140 does not fit a signed char, and a braced list refuses such a narrowing without the
        // cast.
        r = envia({27, 'v', static_cast<char>(140)});
    }
    EsperaImpressora(500);
    if (r == 0)
        m_front.avisa(QStringLiteral("Problemas na impressão do caracter gráfico.\nPossíveis causas: Impressora "
                                     "desligada, off-line ou sem papel"));
    return r;
}

// Opens the port it is given by itself, without InitComm, and answers 0 for success.
// RelatorioAberto tells the closing method that a report was started.
int TLibmp40fi300::AbreRelatorioGerencial_NFC_e(const QString& porta)
{
    auto* m = mp();
    if (!m || m->IniciaPorta(latin(porta).constData()) != 1) return 1;
    RelatorioAberto = true;
    return 0;
}

// Blocks are of size 10 here, against 3 on the fiscal printer. ComandoTX warns by itself, so a
// failed block needs no further message.
int TLibmp40fi300::RelatorioGerencial_NFC_e(const QString& texto)
{
    return enviaEmBlocosNfce(texto, 10, [this](const QString& bloco) {
        return ComandoTX(QStringLiteral("n"), bloco, QStringLiteral("E")) != 0;
    });
}

// Feeds blank lines only when a report was opened, and then cuts the paper and closes the port in
// either case. The answer reflects the blank lines alone; the cut and the closing do not change
// it.
int TLibmp40fi300::FechaRelatorioGerencial_NFC_e()
{
    int r = 0;
    if (RelatorioAberto) {
        // Cleared before printing, so a second call does not feed the paper again even if this one
        // fails.
        RelatorioAberto = false;
        r = ComandoTX(QStringLiteral("n"), QStringLiteral(" \r\n \r\n \r\n \r\n"), QStringLiteral("E")) != 0 ? 0 : 1;
    }
    if (auto* m = mp()) {
        m->AcionaGuilhotina(1);
        m->FechaPorta();
    }
    return r;
}

int TLibmp40fi300::Reset2500()
{
    auto* m = mp();
    return m ? m->PrinterReset() : 0;
}

// Opens the receipt printer, resets it and closes it again. The reset is tried only after the port
// opened, and both outcomes close the port before the message is shown.
void TLibmp40fi300::brnRestClick()
{
    if (InitComm(edtporta, textoDoModoDriver(ModoDriver::Nfce)) != 1 || Reset2500() == 0) {
        EndComm(textoDoModoDriver(ModoDriver::Nfce));
        m_front.avisa(QStringLiteral("Erro Reset"));
        return;
    }
    EndComm(textoDoModoDriver(ModoDriver::Nfce));
    m_front.avisa(QStringLiteral("Ok Reset"));
}

// ---- failure handling ----

int TLibmp40fi300::Analisa_iRetorno()
{
    // Results that mean failure. A code not listed here, such as 1 for success, is no error by
    // itself and leads to the status check.
    static const std::map<int, const char*> textos = {
        {0, "Erro de Comunicação !"},
        {-1, "Erro de Execução na Função. Verifique!"},
        {-2, "Parâmetro Inválido !"},
        {-3, "Alíquota não programada !"},
        {-4, "Arquivo BemaFI32.INI não encontrado. Verifique!"},
        {-5, "Erro ao Abrir a Porta de Comunicação"},
        {-6, "Impressora Desligada ou Desconectada"},
        {-7, "Banco Não Cadastrado no Arquivo BemaFI32.ini"},
        {-8, "Erro ao Criar ou Gravar no Arquivo Retorno.txt ou Status.txt"},
        {-18, "Não foi possível abrir arquivo INTPOS.001 !"},
        {-19, "Parâmetro diferentes !"},
        {-20, "Transação cancelada pelo Operador !"},
        {-21, "A Transação não foi aprovada !"},
        {-22, "Não foi possível terminar a Impressão !"},
        {-23, "Não foi possível terminar a Operação !"},
        {-24, "Forma de pagamento não programada."},
        {-25, "Totalizador não fiscal não programado."},
        {-26, "Transação já Efetuada !"},
        {-28, "Não há Informações para serem Impressas !"},
    };
    bool erro = false;
    const auto it = textos.find(m_st.iRetorno);
    if (it != textos.end()) {
        m_front.avisa(QString::fromUtf8(it->second));
        erro = true;
    }
    // After a failed call the printer is not asked for its status, so the operator gets one
    // warning and iRetorno keeps the failing code. Otherwise Retorno_Impressora decides, and it
    // replaces iRetorno with the result of its own query.
    return erro || Retorno_Impressora() ? 1 : 0;
}

// Asks the printer for its status bytes and turns them into a warning, answering 1 for an error.
// The library is taken directly, without bema(), so a missing one is not warned about here.
int TLibmp40fi300::Retorno_Impressora()
{
    auto& lib = bemaFI32();
    if (!lib.carregada()) return 1;
    m_st.ACK = m_st.ST1 = m_st.ST2 = 0;
    m_st.iRetorno = lib.RetornoImpressora(&m_st.ACK, &m_st.ST1, &m_st.ST2);
    // 21 is the NAK control character, the printer's refusal; 6 is ACK, and only then are ST1 and
    // ST2 decoded.
    if (m_st.ACK == 21) {
        m_front.avisa(QStringLiteral("ATENÇÃO ! ...  \r\nA Impressora retornou NAK."));
        return 1;
    }
    if (m_st.ACK != 6) return 0;
    // The position in each table is the bit number. Bit 6 of ST1 has no text, so it is neither
    // shown nor counted as an error.
    static const char* const st1[8] = {"ST1 - Bit 0 = Nº de parametros Invalidos.", "ST1 - Bit 1 = Cupom Aberto.",
                                       "ST1 - Bit 2 = Comando Inexistente.", "ST1 - Bit 3 = CMD nao inciado com ESC.",
                                       "ST1 - Bit 4 = Impressora em Erro.", "ST1 - Bit 5 = Erro no Relogio.", nullptr,
                                       "ST1 - Bit 7 = Fim de Papel."};
    static const char* const st2[8] = {"ST2 - Bit 0 = Comando nao Executado.", "ST2 - Bit 1 = CNPJ / IE nao Programado.",
                                       "ST2 - Bit 2 = Cancelamento nao Permitido.", "ST2 - Bit 3 = Aliquotas Lotadas.",
                                       "ST2 - Bit 4 = Aliquota nao Programada.", "ST2 - Bit 5 = CMOS nao Volatil.",
                                       "ST2 - Bit 6 = Memoria Fiscal Lotada.", "ST2 - Bit 7 = Tipo de Parametro Invalido."};
    QString texto = QStringLiteral("Atenção...!\r\n");
    bool linhas = false, erro = false;
    // Goes from the highest bit down. ST1 = 130 lists the end of paper (bit 7) and then the open
    // coupon (bit 1), and answers 1. ST1 = 2 shows only the open coupon and answers 0.
    for (int bit = 7; bit >= 0; --bit)
        if ((m_st.ST1 >> bit) & 1 && st1[bit]) {
            texto += QString::fromUtf8(st1[bit]) + QStringLiteral("\r\n");
            linhas = true;
            if (bit != 1) erro = true; // an open coupon is told, not an error
        }
    for (int bit = 7; bit >= 0; --bit)
        if ((m_st.ST2 >> bit) & 1) {
            texto += QString::fromUtf8(st2[bit]) + QStringLiteral("\r\n");
            // Every bit of ST2 is an error, unlike ST1 with its open coupon.
            linhas = erro = true;
        }
    if (linhas) m_front.avisa(texto);
    return erro ? 1 : 0;
}

// Looks up the text for an error number and gives a general text for one not in the table. These
// numbers are not those of Analisa_iRetorno: 0 is a good command here and a communication error
// there.
QString TLibmp40fi300::NomedoErro(int erro)
{
    static const std::map<int, const char*> nomes = {
        {0, "Comando OK"}, {1, "Erro de checksum"}, {2, "Timeout RX"}, {3, "Memória insuficiente"},
        {4, "Impressora fora de linha ou desligada"}, {10, "Erro de sobreposição"}, {11, "Erro de paridade"},
        {12, "Erro de sobreposição e paridade"}, {13, "Erro de formato"}, {14, "Erro de sobreposição e formato"},
        {15, "Erro de paridade e sobreposição"}, {16, "Erro de sobreposição, paridade e formato"},
        {20, "Erro no cadastro de bancos"}, {21, "Banco não cadastrado"}, {22, "Moeda não cadastrada"},
        {23, "Extenso excedido"}, {65, "Em venda"}, {66, "Limite de cabeçalho alcançado"}, {68, "Cabeçalho impresso"},
        {69, "Não começou venda"}, {70, "Valor inválido"}, {73, "Valor a menor"}, {74, "Valor a maior"},
        {78, "Número máximo de Reduções Z alcançado"}, {79, "Erro de comunicação"}, {80, "Palavra reservada"},
        {81, "Papel próximo do fim"}, {82, "Data não localizada"}, {84, "Erro de memória fiscal"}, {85, "Perda da RAM"},
        {86, "Não houve pagamento"}, {87, "Cupom já totalizado"}, {88, "Não pode cancelar venda"},
        {89, "Comando não completo"}, {90, "Cupom aberto"}, {91, "Não há cupom a cancelar"},
        {92, "Tabela de taxa não inicializada"}, {94, "Seleção de taxa inválida"}, {95, "Cancelamento inválido"},
        {96, "Nada a retificar"}, {97, "Redução não localizada"}, {98, "Cabeçalho não carregado"},
        {99, "Impressora em intervenção técnica"}, {100, "Impressora em período de venda"},
        {101, "Somente com intervenção técnica"}, {102, "Desconto inválido"}, {103, "Limite de linhas alcançado"},
        {104, "Somente após o total"}, {105, "Dados inválidos"}, {106, "Alteração de taxa não disponível"},
        {107, "Comando inválido"}, {108, "Não houve o fechamento do dia"}, {109, "Erro irrecuperável"},
        {110, "Alteração inválida"}, {111, "Data já alterada"}, {112, "Alíquota não carregada"},
        {113, "Fechamento diário não realizado"}, {114, "Abertura do dia inválida"}, {115, "Fechamento já realizado"},
        {116, "Ajuste somente de +/- 1 hora"}, {117, "Acréscimo inválido"}, {118, "Pagamento incompleto"},
        {121, "Erro de gravação na memória fiscal"}, {126, "Comando fora de seqüência"},
        {127, "Autenticação sem papel"}, {132, "Queda de energia"}, {133, "Data inválida"},
        {134, "Item fora da faixa"}, {135, "Item não vendido"}, {136, "Parâmetro errado"},
        {137, "Limite de valor ultrapassado"}, {138, "Relógio fora de operação"}, {139, "Pagamento não definido"},
        {140, "Limite de autenticação excedido"}, {141, "Comando inválido"}, {142, "Posição já programada"},
        {143, "Posição inexistente"}, {144, "Cupom vinculado pendente"}, {145, "Excesso de documentos vinculados"},
        {147, "Em horário já solicitado"}, {148, "Oscilador do relógio desativado"},
        {149, "Formas de pagamento não inicializadas"}, {150, "Inscrição Estadual inválida"}, {151, "Extenso excedido"},
    };
    const auto it = nomes.find(erro);
    return it == nomes.end() ? QStringLiteral("Erro não Identificado") : QString::fromUtf8(it->second);
}
