/*
 * Routes each receipt operation to the driver of the selected printer model, shaping texts and
 * amounts to that model's widths and forms. Fiscal_InitComm comes first: it settles the model and
 * NFC-e make, creates the drivers and opens the port, while later calls look drivers up without
 * creating them. For the NFC-e model driverDoModelo finds nothing, so methods branch on the make,
 * and management reports go to a maker's driver or to a page document for a system queue. The
 * PrintMemo methods build on this: they force a model, render marked-up text and close the report.
 */
#include "devices/frontend/LibFiscal.h"

#include "devices/frontend/Espera.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

using namespace vk::dispositivos;
using M = ModeloImpressora;

TLibFiscal* LibFiscal = nullptr;

namespace {

QString primeiros(const QString& t, int n) { return t.left(n); }
QString esquerda(const QString& t, int n) { return AjustaLargura(t, n, true); }
QString direita(const QString& t, int n) { return AjustaLargura(t, n, false); }
// Expects an integer text. A text such as "12.50" does not convert, so toLongLong gives 0 and the
// result is zero-filled from that.
QString zeros(const QString& t, int n) { return PreencheZeros(t.trimmed().toLongLong(), n); }

// The shop's rate codes as the fiscal printers name them.
QString aliquotaMapeada(const QString& a)
{
    if (a == QLatin1String("16")) return QStringLiteral("FF");
    if (a == QLatin1String("17")) return QStringLiteral("II");
    if (a == QLatin1String("18")) return QStringLiteral("NN");
    return a;
}

bool semImpressora(M m)
{
    // Tests the code in force after selection. The separate NFC-e codes and MatricialDuasVias fall
    // under default, but Fiscal_InitComm has by then replaced them with Nfce and Matricial.
    switch (m) {
    case M::BematechFiscal: case M::TextoPorta: case M::Mp20FiII: case M::DarumaFiscal: case M::Texto:
    case M::Matricial: case M::Mp2100: case M::MatricialLayout2: case M::NaoFiscal: case M::CupomGrafico:
    case M::CupomGraficoExpedicao: case M::Nfce:
        return false;
    default:
        return true;
    }
}

} // namespace

QString vk::dispositivos::nomeDaForma(FormaDriver forma)
{
    switch (forma) {
    case FormaDriver::Mp40fi300: return QStringLiteral("TLibmp40fi300");
    case FormaDriver::Mp20Fi212: return QStringLiteral("TLibMp20Fi212");
    case FormaDriver::Mp2100: return QStringLiteral("TLibMp2100");
    case FormaDriver::Daruma121: return QStringLiteral("TLibDaruma121");
    case FormaDriver::Daruma100: return QStringLiteral("TLibDaruma100");
    case FormaDriver::NaoFiscal: return QStringLiteral("TLibNaoFiscal");
    case FormaDriver::Matricial: return QStringLiteral("TLibMatricial");
    case FormaDriver::MatricialEscala: return QStringLiteral("TLibMatricialEscala");
    case FormaDriver::NaoFiscalDR700: return QStringLiteral("TLibNaoFiscalDR700");
    }
    // Reached just for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new form is left out.
    return {};
}

TLibFiscal::TLibFiscal(const Contexto& contexto) : m_ctx(contexto)
{
    // A printer list that cannot be read stays empty; the front end goes on without it.
    CBImpressoras = QPrinterInfo::availablePrinterNames();
    // Without a default printer in the list this is -1, which terminaPagina recognises as no queue
    // selected.
    impressoraAtual = int(CBImpressoras.indexOf(QPrinterInfo::defaultPrinterName()));
}

TLibFiscal::TLibFiscal(const Contexto& contexto, const QStringList& impressoras) : m_ctx(contexto)
{
    CBImpressoras = impressoras;
}

TLibFiscal::~TLibFiscal()
{
    // Clears the global pointer just when it refers to this object, so destroying a second front
    // end leaves the first reachable.
    if (LibFiscal == this) LibFiscal = nullptr;
}

void TLibFiscal::registraDriver(FormaDriver forma, FabricaDriver fabrica)
{
    // Replaces an earlier factory of the same form, but a driver already created stays in use
    // because cria returns it before looking here.
    m_fabricas[forma] = std::move(fabrica);
}

// Looks up without creating, so null means that no selection has created this form so far. The
// object stays owned by m_drivers; callers must not delete the pointer.
TLibImpressora* TLibFiscal::driver(FormaDriver forma) const
{
    const auto it = m_drivers.find(forma);
    return it == m_drivers.end() ? nullptr : it->second.get();
}

TLibImpressora* TLibFiscal::cria(FormaDriver forma)
{
    if (auto* d = driver(forma)) return d;
    const auto f = m_fabricas.find(forma);
    if (f == m_fabricas.end() || !f->second) return nullptr; // this driver is not installed
    auto novo = f->second(*this);
    auto* d = novo.get();
    // A null result from the factory is not stored, so the next selection asks the factory again.
    if (d) m_drivers[forma] = std::move(novo);
    return d;
}

TLibImpressora* TLibFiscal::driverDoModelo() const
{
    // Nfce falls under default and gives null, because its driver depends on the make and not on
    // the model. Callers that support NFC-e must therefore handle it separately; for them a null
    // here does not mean a missing driver.
    switch (modeloCorrente()) {
    case M::BematechFiscal: return driver(FormaDriver::Mp40fi300);
    case M::TextoPorta: case M::Texto: return driver(FormaDriver::NaoFiscal);
    case M::Mp20FiII: return driver(FormaDriver::Mp20Fi212);
    case M::DarumaFiscal: return driver(FormaDriver::Daruma121);
    case M::Matricial: return driver(FormaDriver::Matricial);
    case M::Mp2100: return driver(FormaDriver::Mp2100);
    case M::MatricialLayout2: case M::CupomGrafico: case M::CupomGraficoExpedicao: return driver(FormaDriver::MatricialEscala);
    case M::NaoFiscal: return driver(FormaDriver::NaoFiscalDR700);
    default: return nullptr;
    }
}

// The driver form of the NFC-e receipt printer's make (DARUMA, BEMATECH or EPSON).
FormaDriver TLibFiscal::formaNfce() const
{
    // Daruma is also the answer for A4 and Spooler, which have no maker's driver. abreNfce, the
    // management report methods and verificaTef settle those two makes before asking here.
    if (marcaNfce() == MarcaNfce::Bematech) return FormaDriver::Mp40fi300;
    if (marcaNfce() == MarcaNfce::Epson) return FormaDriver::Daruma100;
    return FormaDriver::Daruma121;
}

TLibImpressora* TLibFiscal::naoFiscal() const
{
    return driver(FormaDriver::NaoFiscal);
}

void TLibFiscal::avisa(const QString& texto) const
{
    if (mensagem) mensagem(texto);
}

QString TLibFiscal::configuracao(const QString& chave) const
{
    return m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(chave) : QString();
}

bool TLibFiscal::marcado(const QString& chave) const
{
    return TextoParaBooleano(configuracao(chave));
}

QString vk::dispositivos::colunaDaEstacao(const Contexto& ctx, const QString& coluna)
{
    if (!ctx.aplicativo) return {};
    // Tries the row of this machine's volume serial first, then the shared row keyed by eight
    // spaces. The first row found decides, even if its column is empty.
    for (const QString& chave : {SerialDoVolume(QStringLiteral("C:\\")), QString(8, QLatin1Char(' '))}) {
        // The column name becomes part of the SQL text, since a name cannot be a bound parameter;
        // the key is bound. Pass fixed column names, as the calls here do.
        vk::db::Query q(ctx.aplicativo->mainDb, QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM CONFIG WHERE NRO_HD = :k"),
                        {{QStringLiteral("k"), chave}});
        q.Open();
        if (!q.Eof()) return q.FieldByName(coluna).AsString();
    }
    return {};
}

// ---- selection ----

int TLibFiscal::Fiscal_InitComm(const QString& porta, int modelo)
{
    Variante13 = false;
    // A model below 1 means the workstation's configured one. Text that is missing or not numeric
    // gives 0, which matches no case below, so the selection ends with the failure answer 0.
    ModeloCorrente = modelo >= 1 ? modelo : colunaDaEstacao(m_ctx, QStringLiteral("MOD_IMP_F")).toInt();
    EmiteFiscal = true;
    GavetaImpNF = configuracao(QStringLiteral("edtGaveta_ImpNF"));

    const M m = modeloCorrente();
    switch (m) {
    case M::BematechFiscal: cria(FormaDriver::Mp40fi300); break;
    case M::TextoPorta: case M::Texto:
        if (auto* d = cria(FormaDriver::NaoFiscal)) d->Gaveta = GavetaImpNF;
        // A text printer on a COM port also needs the Bematech driver, because the opening step
        // below initialises the port through it.
        if (m == M::TextoPorta && porta.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
            cria(FormaDriver::Mp40fi300);
            MarcaNFCe = textoDaMarca(MarcaNfce::Bematech);
        }
        EmiteFiscal = false;
        break;
    case M::Mp20FiII: cria(FormaDriver::Mp20Fi212); break;
    case M::DarumaFiscal: cria(FormaDriver::Daruma121); break;
    case M::Matricial: case M::MatricialDuasVias: cria(FormaDriver::Matricial); EmiteFiscal = false; break;
    case M::Mp2100: cria(FormaDriver::Mp2100); break;
    case M::MatricialLayout2: case M::CupomGrafico: case M::CupomGraficoExpedicao:
        cria(FormaDriver::MatricialEscala);
        EmiteFiscal = false;
        break;
    case M::NaoFiscal: cria(FormaDriver::NaoFiscalDR700); EmiteFiscal = false; break;
    case M::NfceDaruma: case M::NfceBematech: case M::NfceEpson: case M::NfceA4: case M::NfceSpooler: {
        // The order must follow the model codes, which must be consecutive from NfceDaruma: 232 -
        // 231 = 1 picks Bematech and 233 - 231 = 2 picks Epson.
        static const MarcaNfce marcas[] = {MarcaNfce::Daruma, MarcaNfce::Bematech, MarcaNfce::Epson, MarcaNfce::A4,
                                           MarcaNfce::Spooler};
        if (m == M::NfceDaruma) cria(FormaDriver::Daruma121);
        if (m == M::NfceBematech) cria(FormaDriver::Mp40fi300);
        if (m == M::NfceEpson) cria(FormaDriver::Daruma100);
        cria(FormaDriver::NaoFiscalDR700);
        if (auto* d = cria(FormaDriver::NaoFiscal)) {
            d->Gaveta = GavetaImpNF;
            d->Porta = porta;
        }
        MarcaNFCe = textoDaMarca(marcas[codigoDoModelo(m) - codigoDoModelo(M::NfceDaruma)]);
        // The five NFC-e codes become one model here and the make carries the difference. The
        // local m keeps the code originally selected.
        ModeloCorrente = codigoDoModelo(M::Nfce);
        break;
    }
    default: break;
    }
    // Tests m, so the receipt messages are read for the fiscal Daruma model and not for the NFC-e
    // one, though both use the same driver form.
    if (m == M::DarumaFiscal) {
        if (auto* d = driver(FormaDriver::Daruma121)) {
            d->MensagemCupom1 = colunaDaEstacao(m_ctx, QStringLiteral("MENS_CUPOM1"));
            d->MensagemCupom2 = colunaDaEstacao(m_ctx, QStringLiteral("MENS_CUPOM2"));
        }
    }
    // Copied before the next step on purpose: selecting code 13 leaves Modelo at 13, while
    // ModeloCorrente becomes 12 and Variante13 records the two copies.
    Modelo = ModeloCorrente;
    if (modeloCorrente() == M::MatricialDuasVias) {
        ModeloCorrente = codigoDoModelo(M::Matricial);
        Variante13 = true;
    }
    if (modeloCorrente() == M::TextoPorta || modeloCorrente() == M::Texto || modeloCorrente() == M::Nfce)
        if (auto* d = naoFiscal()) d->Modelo = ModeloCorrente;

    switch (modeloCorrente()) {
    case M::BematechFiscal: {
        auto* d = driver(FormaDriver::Mp40fi300);
        return d ? d->InitComm(QStringLiteral("Porta"), textoDoModoDriver(ModoDriver::Ecf)) : 0;
    }
    case M::TextoPorta: case M::Texto: {
        if (modeloCorrente() == M::TextoPorta && porta.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
            if (auto* b = driver(FormaDriver::Mp40fi300)) {
                // Opens the port in NFC-e mode and closes it again before the text driver opens
                // the same port. This answer is not used; the text driver's InitComm gives the
                // result.
                b->InitComm(porta, textoDoModoDriver(ModoDriver::Nfce));
                b->EndComm(textoDoModoDriver(ModoDriver::Nfce));
            }
        auto* d = naoFiscal();
        return d ? d->InitComm(porta) : 0;
    }
    case M::Nfce:
        // Kept for later: reports, drawer and printer checks hand it to the driver again, and for
        // Spooler it holds a queue name instead of a port.
        PortaNFCe = porta;
        return abreNfce(porta);
    case M::Matricial: {
        auto* d = driver(FormaDriver::Matricial);
        if (!d) return 0;
        // Must be set before InitComm so that the driver knows the variant when it opens.
        d->Variante13 = Variante13;
        return d->InitComm(porta);
    }
    case M::Mp20FiII: case M::DarumaFiscal: case M::Mp2100: case M::MatricialLayout2: case M::CupomGrafico:
    case M::CupomGraficoExpedicao: case M::NaoFiscal: {
        auto* d = driverDoModelo();
        return d ? d->InitComm(porta) : 0;
    }
    default:
        return 0;
    }
}

// The NFC-e receipt printer of the make in force; the makers' printers answer through their
// drivers' NFC-e mode.
int TLibFiscal::abreNfce(const QString& porta)
{
    // These makes print through no maker's driver, so there is no port to open and the selection
    // counts as successful.
    if (marcaNfce() == MarcaNfce::A4 || marcaNfce() == MarcaNfce::Spooler) return 1;
    auto* d = driver(formaNfce());
    if (!d) return 0;
    const int r = d->InitComm(porta, textoDoModoDriver(ModoDriver::Nfce));
    // For the other makes this is a trial opening: the port is released at once and r still tells
    // whether it could be opened.
    if (marcaNfce() != MarcaNfce::Bematech) d->EndComm(textoDoModoDriver(ModoDriver::Nfce)); // Bematech keeps its port
    return r;
}

void TLibFiscal::Fiscal_EndComm()
{
    // NFC-e needs its own branch because driverDoModelo gives null for it. Each make is closed in
    // its own mode, and A4 and Spooler hold nothing to close.
    if (modeloCorrente() == M::Nfce) {
        if (marcaNfce() == MarcaNfce::Daruma) {
            if (auto* d = driver(FormaDriver::Daruma121)) d->EndComm(textoDoModoDriver(ModoDriver::Start));
        } else if (marcaNfce() == MarcaNfce::Epson) {
            if (auto* d = driver(FormaDriver::Daruma100)) d->EndComm(textoDoModoDriver(ModoDriver::Nfce));
        } else if (marcaNfce() == MarcaNfce::Bematech) {
            if (auto* d = driver(FormaDriver::Mp40fi300)) d->EndComm(textoDoModoDriver(ModoDriver::Nfce));
        }
        return;
    }
    // The Bematech driver serves fiscal and NFC-e printing, so it must be told which of the two to
    // close; the others get an empty mode.
    if (auto* d = driverDoModelo()) d->EndComm(modeloCorrente() == M::BematechFiscal ? textoDoModoDriver(ModoDriver::Ecf) : QString());
}

int TLibFiscal::Fiscal_SelecionaImpressora(const QString& nome)
{
    for (int i = 0; i < CBImpressoras.size(); ++i)
        if (CBImpressoras.at(i).contains(nome, Qt::CaseInsensitive)) {
            impressoraAtual = i;
            return 1;
        }
    return 0;
}

// ---- the receipt ----

int TLibFiscal::Fiscal_SayCabecalho(int numero, int comanda, const QString& data, const QString& hora)
{
    const QString logo = configuracao(QStringLiteral("edtLogoNfce"));
    const bool adicional = marcado(QStringLiteral("chkLogoAdiocional"));
    // Answers 1, meaning receipt open, without a driver call, since NFC-e text is printed through
    // the report and PrintMemo methods.
    if (modeloCorrente() == M::Nfce) return 1;
    auto* d = driverDoModelo();
    if (!d) return 0;
    CabecalhoCupom c;
    switch (modeloCorrente()) {
    case M::TextoPorta: case M::Texto: case M::Matricial: c.numero = numero; break;
    case M::NaoFiscal:
        c.numero = numero;
        // The one configured picture goes to a single place: the additional logo when the option
        // is marked, otherwise the main logo.
        c.logo = adicional ? QString() : logo;
        c.logoAdicional = adicional ? logo : QString();
        c.comanda = ImprimeComanda && comanda > 0 ? QStringLiteral("Comanda: ") + QString::number(comanda) : QString();
        c.data = data;
        c.hora = hora;
        break;
    default: break;
    }
    const int r = d->SayCabecalho(c);
    // The pause follows a failed opening as well, because r is not examined first.
    EsperaImpressora(200);
    return r;
}

int TLibFiscal::Fiscal_SaleItem(const QString& codigo, const QString& descricao, const QString& complemento,
                                const QString& inteiro, const QString& decimais, const QString& preco,
                                const QString& aliquota, const QString& unidade, int tresDecimais, int numeroItem)
{
    const M m = modeloCorrente();
    if (m == M::Nfce) return 0;
    auto* d = driverDoModelo();
    if (!d) return 1;
    // Decimals of zero count as none, so "2" with "000" stays a whole quantity, while "2" with
    // "500" becomes "2,500" or "2.500" depending on the model.
    const bool temDecimais = decimais.trimmed().toInt() > 0;
    ItemVenda i;
    i.unidade = unidade;
    i.tresDecimais = tresDecimais != 0;
    i.aliquota = aliquota;
    switch (m) {
    case M::BematechFiscal: case M::Mp2100:
        i.codigo = primeiros(codigo, 13);
        i.descricao = primeiros(descricao, 29);
        i.quantidade = temDecimais ? inteiro + QLatin1Char(',') + decimais : inteiro;
        i.preco = direita(preco, 8);
        i.aliquota = aliquotaMapeada(aliquota);
        if (m == M::BematechFiscal) {
            i.complemento = complemento;
            i.desconto = QStringLiteral("0");
        }
        break;
    case M::TextoPorta: case M::Texto:
        i.codigo = primeiros(codigo, 13);
        i.descricao = primeiros(descricao, 29);
        i.complemento = complemento;
        // A whole quantity gets a leading zero here, "2" becoming "02"; one with decimals is sent
        // as "2.500" without it.
        i.quantidade = temDecimais ? inteiro + QLatin1Char('.') + decimais : QLatin1Char('0') + inteiro;
        i.preco = direita(preco, 8);
        break;
    case M::Mp20FiII: case M::DarumaFiscal:
        i.codigo = esquerda(codigo, 13);
        // The two printers share this layout except for the description width, 29 against 27
        // characters.
        i.descricao = esquerda(descricao, m == M::Mp20FiII ? 29 : 27);
        if (m == M::DarumaFiscal) i.complemento = complemento;
        // No separator is sent: "2" and "500" become "02500". The driver has to know the number of
        // decimals, so the caller must keep the width of that part constant.
        i.quantidade = QLatin1Char('0') + inteiro + decimais;
        i.preco = zeros(preco, 8);
        i.aliquota = aliquotaMapeada(aliquota);
        break;
    case M::Matricial:
        i.codigo = esquerda(codigo, 13);
        i.descricao = esquerda(descricao, 38);
        i.complemento = complemento;
        i.quantidade = inteiro;
        i.preco = zeros(preco, 11);
        i.unidade = esquerda(unidade, 2);
        i.numeroItem = numeroItem;
        break;
    case M::MatricialLayout2: case M::CupomGrafico: case M::CupomGraficoExpedicao:
        i.codigo = esquerda(codigo, 13);
        i.descricao = esquerda(descricao, 38);
        i.quantidade = QLatin1Char('0') + inteiro + decimais;
        i.preco = zeros(preco, 11);
        i.unidade = esquerda(unidade, 2);
        break;
    case M::NaoFiscal:
        i.codigo = esquerda(codigo, 13);
        i.descricao = esquerda(descricao, 38);
        i.complemento = complemento;
        i.quantidade = temDecimais ? inteiro + QLatin1Char('.') + decimais : inteiro;
        i.preco = zeros(preco, 11);
        i.unidade = esquerda(unidade, 2);
        break;
    default: return 1;
    }
    const int r = d->SaleItem(i);
    // The text models go on without the pause after each item; the other drivers get it even when
    // the item failed.
    if (m != M::TextoPorta && m != M::Texto) EsperaImpressora(250);
    return r;
}

// The fiscal printers with linked receipts and management reports (Bematech and Daruma).
bool TLibFiscal::fiscalComVinculado() const
{
    return modeloCorrente() == M::BematechFiscal || modeloCorrente() == M::DarumaFiscal;
}

// A model with a printer whose driver is missing answers failure, never a print that did not happen.
int TLibFiscal::semDriver() const
{
    // Called when driverDoModelo gave null. NFC-e and models without a printer answer 0 because
    // nothing had to be printed; a dot-matrix model whose factory is not registered answers 1.
    return modeloCorrente() == M::Nfce || semImpressora(modeloCorrente()) ? 0 : 1;
}

int TLibFiscal::Fiscal_CancelaItem(const QString& item, const QString& descricao)
{
    auto* d = driverDoModelo();
    return d ? d->CancelaItem(item, descricao) : semDriver();
}

void TLibFiscal::Fiscal_CancelaCupom(const QString& operador, const QString& estado)
{
    if (auto* d = driverDoModelo()) d->CancelaCupom(operador.left(8), estado);
}

int TLibFiscal::Fiscal_RelatorioECF(const QString& operador, const QString& tipo)
{
    auto* d = driverDoModelo();
    return d ? d->RelatorioECF(operador.left(8), tipo) : semDriver();
}

int TLibFiscal::Fiscal_FechaDireto(const QString& pago, const QString& total, const QString& mensagem,
                                   const QString& operador, const QString& forma, const QString& acrescimo,
                                   const QString& desconto, const QString&, const QString&, bool indicador,
                                   const QString& segundaForma, double segundoValor, double credito)
{
    const M m = modeloCorrente();
    if (m == M::Nfce) return 0;
    auto* d = driverDoModelo();
    if (!d) return 1;
    FechamentoCupom f;
    f.pago = pago;
    f.mensagem = mensagem;
    f.operador = operador.left(8);
    f.forma = forma;
    f.acrescimo = acrescimo;
    f.desconto = desconto;
    switch (m) {
    case M::BematechFiscal: case M::DarumaFiscal:
        // The customer's data is found inside the closing message, so this must run before the
        // three Cliente fields are copied. The copies are empty when the message names no
        // customer.
        Fiscal_DadosCliente(mensagem);
        f.clienteNome = ClienteNome;
        f.clienteDocumento = ClienteDocumento;
        f.clienteEndereco = ClienteEndereco;
        f.indicador = indicador;
        break;
    // These two take the common fields alone; total stays empty for them.
    case M::Mp20FiII: case M::Mp2100: break;
    case M::MatricialLayout2: case M::CupomGrafico: case M::CupomGraficoExpedicao: f.total = total; break;
    case M::TextoPorta: case M::Texto: case M::Matricial: case M::NaoFiscal:
        f.total = total;
        f.segundaForma = segundaForma;
        f.segundoValor = segundoValor;
        // The dot-matrix driver gets the second payment form but not the credit used, which stays
        // 0 in its record.
        if (m != M::Matricial) f.credito = credito;
        break;
    default: return 1;
    }
    return d->FechaDireto(f);
}

int TLibFiscal::Fiscal_FechaDireto_TEF(const QString& pago, const QString&, const QString& mensagem,
                                       const QString& operador, const QString& forma, const QString& acrescimo,
                                       const QString& desconto)
{
    // Models without linked receipts answer 0, so a card sale can go on although nothing is
    // printed here.
    if (!fiscalComVinculado()) return 0;
    auto* d = driverDoModelo();
    if (!d) return 1;
    Fiscal_DadosCliente(mensagem);
    FechamentoCupom f;
    f.pago = pago;
    f.mensagem = mensagem;
    f.operador = operador.left(8);
    f.forma = forma;
    f.acrescimo = acrescimo;
    f.desconto = desconto;
    f.clienteNome = ClienteNome;
    f.clienteDocumento = ClienteDocumento;
    f.clienteEndereco = ClienteEndereco;
    return d->FechaDireto_TEF(f);
}

void TLibFiscal::Fiscal_AvancaLinha(int linhas)
{
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::TextoPorta: case M::Texto: case M::DarumaFiscal: case M::Mp2100:
        if (auto* d = driverDoModelo()) d->AvancaLinha(linhas);
        break;
    default: break;
    }
}

void TLibFiscal::Fiscal_GavetaGuilhotina()
{
    if (modeloCorrente() == M::NaoFiscal)
        if (auto* d = driverDoModelo()) d->Gav_Guilhotina();
}

void TLibFiscal::Fiscal_OpenCash()
{
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::TextoPorta: case M::Texto: case M::Mp20FiII: case M::DarumaFiscal: case M::Mp2100:
    case M::NaoFiscal:
        if (auto* d = driverDoModelo()) d->OpenCash();
        break;
    case M::Nfce: Fiscal_AbreGavetaNFCe(); break;
    default: break;
    }
}

void TLibFiscal::Fiscal_OpenCash2()
{
    switch (modeloCorrente()) {
    case M::TextoPorta: case M::Texto: case M::NaoFiscal:
        if (auto* d = driverDoModelo()) d->OpenCash2();
        break;
    // These models have no separate second drawer command here, so the ordinary drawer command is
    // sent.
    case M::BematechFiscal: case M::Mp20FiII: case M::DarumaFiscal: case M::Mp2100:
        if (auto* d = driverDoModelo()) d->OpenCash();
        break;
    case M::Nfce: Fiscal_AbreGavetaNFCe(); break;
    default: break;
    }
}

void TLibFiscal::Fiscal_StatusECF(int tipo, QString& saida)
{
    // NFC-e is asked through the plain text driver, because driverDoModelo has none for it. If
    // that driver is missing, saida keeps what the caller put in it.
    if (modeloCorrente() == M::Nfce || modeloCorrente() == M::TextoPorta || modeloCorrente() == M::Texto) {
        if (auto* d = naoFiscal()) d->StatusECF(tipo, saida);
        return;
    }
    if (semImpressora(modeloCorrente())) {
        saida = QStringLiteral("0");
        return;
    }
    if (auto* d = driverDoModelo()) d->StatusECF(tipo, saida);
}

void TLibFiscal::Fiscal_StatusImpressora(QString& saida)
{
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::Mp20FiII: case M::Mp2100:
        if (auto* d = driverDoModelo()) d->StatusImpressora(saida);
        break;
    // Clears the text so that the warning hook below does not repeat what the caller passed in.
    // Models under default keep the caller's text.
    case M::SemDriver7: case M::SemDriver9: case M::SemDriver11: case M::SemDriver14: saida.clear(); break;
    default: break;
    }
    avisa(saida);
}

int TLibFiscal::Fiscal_HorarioVerao(bool liga)
{
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::Mp20FiII: case M::Mp2100:
        // Tells a missing driver (1, failure) from a model that has no such operation (0, nothing
        // to do).
        if (auto* d = driverDoModelo()) return d->HorarioVerao(liga);
        return 1;
    default: return 0;
    }
}

int TLibFiscal::Fiscal_SuprimentoCaixa(const QString& valor, const QString& tipo)
{
    auto* d = driverDoModelo();
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::Mp2100: return d ? d->SuprimentoCaixa(valor, tipo) : 1;
    case M::DarumaFiscal:
        if (d) d->SuprimentoCaixa(valor, tipo);
        return 0;
    default: return 0;
    }
}

int TLibFiscal::Fiscal_CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto)
{
    switch (modeloCorrente()) {
    // A whole linked receipt on NFC-e goes to the plain text driver, unlike the three-step form
    // below, which goes through the management report.
    case M::TextoPorta: case M::Texto: case M::Nfce: {
        auto* d = naoFiscal();
        return d ? d->CupomVinculado(forma, valor, numero, texto) : 1;
    }
    case M::BematechFiscal: case M::DarumaFiscal: case M::Mp2100: case M::NaoFiscal: {
        auto* d = driverDoModelo();
        return d ? d->CupomVinculado(forma, valor, numero, texto) : 1;
    }
    default: return 0;
    }
}

int TLibFiscal::Fiscal_AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero)
{
    // NFC-e has no linked receipt of its own, so the three steps become opening, writing and
    // closing a management report. They must be called in that order.
    if (modeloCorrente() == M::Nfce) return Fiscal_AbreRelatorioGerencial();
    if (!fiscalComVinculado()) return 0;
    auto* d = driverDoModelo();
    return d ? d->AbreCupomVinculado(forma, valor, numero) : 1;
}

int TLibFiscal::Fiscal_UsaCupomVinculado(const QString& texto)
{
    // Size 7 has an effect on the Spooler page, where it selects the small font and the thinner
    // pen; the makers' drivers receive the text without it.
    if (modeloCorrente() == M::Nfce) return Fiscal_RelatorioGerencial(texto, 7);
    if (!fiscalComVinculado()) return 0;
    auto* d = driverDoModelo();
    return d ? d->UsaCupomVinculado(texto) : 1;
}

int TLibFiscal::Fiscal_FechaCupomVinculado()
{
    if (modeloCorrente() == M::Nfce) return Fiscal_FechaRelatorioGerencial();
    if (!fiscalComVinculado()) return 0;
    auto* d = driverDoModelo();
    return d ? d->FechaCupomVinculado() : 1;
}

void TLibFiscal::comecaPagina()
{
    // Opening again while a document is open continues the same one, so text already placed is not
    // lost.
    if (!m_folha.aberta()) m_folha.comeca(QStringLiteral("Vorlen"));
}

// The page document goes to the PDF print file when one is set, else to the current queue.
void TLibFiscal::terminaPagina()
{
    if (!m_folha.aberta()) return;
    // The document must be ended before it is fetched. The copy in m_ultimo stays available after
    // printing.
    m_folha.termina();
    m_ultimo = m_folha.documento();
    m_erroImpressao.clear();
    bool ok = false;
    // A PDF file name takes precedence over any selected queue, and then no printer is opened.
    if (!arquivoImpressao.isEmpty()) {
        ok = vk::report::writePdf(m_ultimo, arquivoImpressao, &m_erroImpressao);
    } else if (impressoraAtual >= 0 && impressoraAtual < CBImpressoras.size()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(CBImpressoras.at(impressoraAtual));
        ok = vk::report::printDocument(m_ultimo, printer, &m_erroImpressao);
    } else {
        m_erroImpressao = QStringLiteral("Nenhuma impressora selecionada.");
    }
    if (!ok) avisa(QStringLiteral("Não foi possível imprimir: ") + m_erroImpressao);
}

int TLibFiscal::Fiscal_AbreRelatorioGerencial()
{
    if (modeloCorrente() == M::Nfce) {
        if (marcaNfce() == MarcaNfce::A4) return 0;
        if (marcaNfce() == MarcaNfce::Spooler) {
            // For Spooler the stored port is a queue name. If no queue matches, no page is started
            // and the caller gets 1.
            if (!Fiscal_SelecionaImpressora(PortaNFCe)) return 1;
            comecaPagina();
            return 0;
        }
        auto* d = driver(formaNfce());
        return d ? d->AbreRelatorioGerencial_NFC_e(PortaNFCe) : 1;
    }
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::DarumaFiscal: case M::NaoFiscal:
        if (auto* d = driverDoModelo()) return d->AbreRelatorioGerencial();
        return 1;
    default: return 0;
    }
}

int TLibFiscal::Fiscal_RelatorioGerencial(const QString& texto, int tamanhoFonte)
{
    if (modeloCorrente() == M::Nfce) {
        if (marcaNfce() == MarcaNfce::A4) return 0;
        if (marcaNfce() == MarcaNfce::Spooler) {
            // Pen and font are set again on each call, so a size from an earlier call does not
            // carry over. Size 0 keeps font 8 with pen 2, size 7 gives font 7 with pen 1, and size
            // 10 gives font 10 with pen 2.
            m_folha.pena(2);
            m_folha.fonte(8);
            if (tamanhoFonte > 0) {
                m_folha.fonte(tamanhoFonte);
                if (tamanhoFonte <= 7) m_folha.pena(1);
            }
            // Each line keeps its line end; text after the last line feed is a last line.
            QStringList linhas;
            // "a\r\nb" gives "a\r\n" and "b", printed as "a" and "b" once the line ends are cut.
            // An empty line still takes up its row, and a line feed at the very end adds no extra
            // row.
            QString atual;
            for (QChar c : texto) {
                atual += c;
                if (c == QLatin1Char('\n')) {
                    linhas << atual;
                    atual.clear();
                }
            }
            if (!atual.isEmpty()) linhas << atual;
            for (QString linha : linhas) {
                // The page break is tested before each line is placed, so a long text runs on over
                // several pages.
                m_folha.quebraSePreciso();
                while (linha.endsWith(QLatin1Char('\n')) || linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
                m_folha.texto(5, m_folha.LinhaSpooler, linha);
                m_folha.avanca();
            }
            return 0;
        }
        auto* d = driver(formaNfce());
        return d ? d->RelatorioGerencial_NFC_e(texto) : 1;
    }
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::DarumaFiscal: case M::NaoFiscal:
        if (auto* d = driverDoModelo()) return d->RelatorioGerencial(texto);
        return 1;
    default: return 0;
    }
}

int TLibFiscal::Fiscal_FechaRelatorioGerencial()
{
    if (modeloCorrente() == M::Nfce) {
        if (marcaNfce() == MarcaNfce::A4) return 0;
        if (marcaNfce() == MarcaNfce::Spooler) {
            // Closing twice, or after a failed opening, neither prints an empty page nor replaces
            // the saved copy.
            if (m_folha.aberta()) {
                terminaPagina();
                SavememoSpooler(); // the month's copy; a failure to keep it does not stop the print
            }
            return 0;
        }
        auto* d = driver(formaNfce());
        return d ? d->FechaRelatorioGerencial_NFC_e() : 1;
    }
    switch (modeloCorrente()) {
    case M::BematechFiscal: case M::DarumaFiscal:
        if (auto* d = driverDoModelo()) return d->FechaRelatorioGerencial();
        return 1;
    default: return 0;
    }
}

// The printer checks before a card receipt: whether it answers (papel false) or is out of paper.
// An NFC-e receipt printer is asked as the makers' non-fiscal printer ("DUAL").
int TLibFiscal::verificaTef(bool papel)
{
    // Without a driver the answer is the unfavourable one for either question: 1, out of paper, or
    // 0, does not answer.
    const int semResposta = papel ? 1 : 0;
    const auto pergunta = [papel](TLibImpressora* d) { return papel ? d->Fim_de_Papel_TEF() : d->ImpressoraEstaAtiva_TEF(); };
    if (modeloCorrente() == M::Nfce) {
        // The driverless makes give the favourable answers, 0 for out of paper and 1 for active,
        // so they do not hold up a card payment.
        if (marcaNfce() == MarcaNfce::A4 || marcaNfce() == MarcaNfce::Spooler) return papel ? 0 : 1;
        const bool bematech = marcaNfce() == MarcaNfce::Bematech;
        auto* d = driver(formaNfce());
        if (!d) return semResposta;
        // Must be set before the question, because the same driver object can serve fiscal and
        // NFC-e printers and reads from Produto which one is meant.
        d->Produto = textoDoModoDriver(ModoDriver::Dual);
        if (bematech) {
            // Bematech's port is opened before asking. For the activity question the result of
            // opening is already the answer; for paper the driver is asked afterwards.
            const int aberta = d->InitComm(PortaNFCe, textoDoModoDriver(ModoDriver::Nfce));
            if (!papel) return aberta;
        }
        return pergunta(d);
    }
    if (fiscalComVinculado()) {
        auto* d = driverDoModelo();
        if (!d) return semResposta;
        // An NFC-e check may have left "DUAL" on this same driver object, so the fiscal mode is
        // put back first.
        if (modeloCorrente() == M::DarumaFiscal) d->Produto = textoDoModoDriver(ModoDriver::Ecf);
        return pergunta(d);
    }
    return 1;
}

int TLibFiscal::Fiscal_ImpressoraEstaAtiva_TEF()
{
    return verificaTef(false);
}

int TLibFiscal::Fiscal_Fim_de_Papel_TEF()
{
    return verificaTef(true);
}

// Works through a driver that already exists; if no selection has created the Daruma driver, the
// call has no effect.
void TLibFiscal::Fiscal_Travar_Teclado_TEF(bool trava)
{
    // The keyboard lock is the Daruma library's, whatever the model.
    if (auto* d = driver(FormaDriver::Daruma121)) d->Travar_Teclado_TEF(trava);
}

int TLibFiscal::Fiscal_RelatorioECF_TEF(const QString&, const QString&)
{
    return 0;
}

// ---- helpers ----

void TLibFiscal::Fiscal_DadosCliente(const QString& texto)
{
    // Cleared first, so that a receipt without customer data does not carry the customer of the
    // one before.
    ClienteNome.clear();
    ClienteDocumento.clear();
    ClienteEndereco.clear();
    // The document label is the condition for reading anything: a message with just a "CLIENTE:"
    // line leaves all three fields empty.
    if (!texto.toUpper().contains(QLatin1String("CNPJ/CPF:"))) return;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList linhas = t.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        const QString maiuscula = linha.toUpper();
        // Takes the text after the first colon. In a line without one, indexOf gives -1 and the
        // whole line is taken.
        const QString aposDoisPontos = linha.mid(linha.indexOf(QLatin1Char(':')) + 1);
        if (maiuscula.contains(QLatin1String("CNPJ/CPF:"))) {
            // Stops at the next colon so that digits of a second field on the line are not mixed
            // in: "CNPJ/CPF:111 IE:222" gives "111 IE" and then 111.
            const QString digitos = SoNumeros(aposDoisPontos.section(QLatin1Char(':'), 0, 0));
            // Up to 11 digits are masked as a person's CPF ("F") and more as a company's CNPJ
            // ("J"), which has 14.
            ClienteDocumento = MascaraCpfCnpj(digitos, digitos.size() > 11 ? QStringLiteral("J") : QStringLiteral("F")).left(20);
        } else if (maiuscula.contains(QLatin1String("CLIENTE:"))) {
            ClienteNome = aposDoisPontos.left(30);
        } else if (maiuscula.contains(QLatin1String("ENDEREC:"))) {
            // The address runs on into the following line, which is joined without a space. value
            // gives an empty text when there is no such line.
            ClienteEndereco = aposDoisPontos.left(79) + linhas.value(i + 1);
        }
    }
}

void TLibFiscal::Fiscal_AjustaNumeroCupom(const QString& numero, QString& saida) const
{
    // Daruma's number is moved on by one and loses its zeros: "000123" becomes "124", and an empty
    // number becomes "1" thanks to the "0" put in front. For models other than these two saida
    // stays unchanged.
    if (modeloCorrente() == M::BematechFiscal) saida = numero;
    else if (modeloCorrente() == M::DarumaFiscal) saida = QString::number((QStringLiteral("0") + numero.trimmed()).toLongLong() + 1);
}

void TLibFiscal::Fiscal_AbreGavetaNFCe()
{
    if (marcaNfce() == MarcaNfce::Daruma) {
        if (auto* d = driver(FormaDriver::Daruma121)) d->OpenCashNFCe();
    } else if (marcaNfce() == MarcaNfce::Bematech) {
        if (auto* d = driver(FormaDriver::Mp40fi300)) {
            // Opened again here so that the drawer also works outside a report. The text line goes
            // out before the drawer command.
            d->InitComm(PortaNFCe, textoDoModoDriver(ModoDriver::Nfce));
            d->ComandoTX(QStringLiteral("n"), QStringLiteral("Abriu gaveta"), QStringLiteral("E"));
            d->ComandoTX(QStringLiteral("gav"), QString(), QString());
        }
    } else if (marcaNfce() == MarcaNfce::Epson) {
        if (auto* d = driver(FormaDriver::Daruma100)) d->ComandoTX(QStringLiteral("gav"), QString(), QString());
    }
}

// ---- renderers of the markup ----

void TLibFiscal::PrintMemo_em_Spooler_Serial(const QString& marcacao, const QString& impressora, int tipo)
{
    // Type 1 prints as plain text on a port, 10 on a system queue, and 11, 12 and 13 through the
    // Daruma, Bematech and Epson drivers. Any other type selects no model and goes to the library
    // renderer with the make already in force.
    if (tipo == 1) {
        Fiscal_InitComm(impressora, codigoDoModelo(M::NaoFiscal));
    } else {
        Fiscal_SelecionaImpressora(impressora);
        switch (tipo) {
        case 10: Fiscal_InitComm(impressora, codigoDoModelo(M::NfceSpooler)); break;
        case 11: Fiscal_InitComm(impressora, codigoDoModelo(M::NfceDaruma)); break;
        case 12: Fiscal_InitComm(impressora, codigoDoModelo(M::NfceBematech)); break;
        case 13: Fiscal_InitComm(impressora, codigoDoModelo(M::NfceEpson)); break;
        default: break;
        }
    }
    // Must follow the selection, which may just have created this driver. PrintMemo_em_Spooler
    // takes its queue name from here; the upper case does no harm because queue names are compared
    // without regard to case.
    if (auto* d = driver(FormaDriver::NaoFiscalDR700)) d->Porta = impressora.toUpper();
    if (tipo == 1) PrintMemo_em_Serial(marcacao);
    else if (tipo == 10) PrintMemo_em_Spooler(marcacao);
    else PrintMemo_em_Serial_dll_nfce(marcacao, QString::number(tipo));
    // Takes effect for type 1, since the other types leave the model at Nfce, where this call does
    // nothing.
    Fiscal_GavetaGuilhotina();
    Fiscal_EndComm();
}

void TLibFiscal::PrintMemo_em_Spooler(const QString& marcacao)
{
    // Kept because SavememoSpooler writes this source text, not the rendered page.
    memoSpooler = marcacao;
    // The model and make are forced here, so the report methods below take their Spooler branch
    // whatever was selected before.
    ModeloCorrente = Modelo = codigoDoModelo(M::Nfce);
    MarcaNFCe = textoDaMarca(MarcaNfce::Spooler);
    if (auto* d = driver(FormaDriver::NaoFiscalDR700)) PortaNFCe = d->Porta;
    m_erroImpressao.clear();
    // On failure no page is open, so rendering is skipped and the reason stays in m_erroImpressao.
    if (Fiscal_AbreRelatorioGerencial() != 0) {
        m_erroImpressao = QStringLiteral("Impressora não encontrada: ") + PortaNFCe;
        return;
    }
    // Set after opening, since they apply to the page just begun and give the renderer its
    // starting pen and font.
    m_folha.pena(2);
    m_folha.fonte(8);
    m_folha.renderiza(marcacao);
    Fiscal_FechaRelatorioGerencial();
}

void TLibFiscal::PrintMemo_em_Serial(const QString& marcacao)
{
    memoSpooler = marcacao;
    ModeloCorrente = Modelo = codigoDoModelo(M::NaoFiscal);
    auto* d = driver(FormaDriver::NaoFiscalDR700);
    // The renderer hands over finished lines one at a time. The captured pointer remains valid
    // because the renderer ends with this method and the driver belongs to m_drivers.
    RenderizadorPorta r([d](const QString& linha) {
        if (d) d->PrintTxt(linha);
    });
    r.renderiza(marcacao);
    Fiscal_FechaRelatorioGerencial();
}

void TLibFiscal::PrintMemo_em_Serial_dll_nfce(const QString& marcacao, const QString& tipo)
{
    memoSpooler = marcacao;
    ModeloCorrente = Modelo = codigoDoModelo(M::Nfce);
    // The make must be set before formaNfce is called, as it decides which driver receives the
    // commands. A type outside 11 to 13 keeps the earlier make.
    if (tipo == QLatin1String("11")) MarcaNFCe = textoDaMarca(MarcaNfce::Daruma);
    else if (tipo == QLatin1String("12")) MarcaNFCe = textoDaMarca(MarcaNfce::Bematech);
    else if (tipo == QLatin1String("13")) MarcaNFCe = textoDaMarca(MarcaNfce::Epson);
    auto* d = driver(formaNfce());
    if (!d) return;
    if (tipo == QLatin1String("13")) d->ComandoTX(QStringLiteral("n"), QStringLiteral("."), QStringLiteral("E"));
    RenderizadorBiblioteca r([d](const QString& t, const QString& texto) { d->ComandoTX(t, texto, QStringLiteral("E")); });
    r.renderizaTudo(marcacao);
    // Daruma and Epson get a "gui" command after the text, while type 12, Bematech, goes straight
    // to closing the report.
    if (tipo != QLatin1String("12")) d->ComandoTX(QStringLiteral("gui"), QString(), QStringLiteral("E"));
    Fiscal_FechaRelatorioGerencial();
}

bool TLibFiscal::SavememoSpooler()
{
    const QDate hoje = QDate::currentDate();
    const QString tmp = vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\TMP"));
    QDir pasta(tmp);
    if (!pasta.exists()) return false; // the TMP folder itself is the installation's
    // Month numbers carry no leading zero, as in Ano2024/Mes3. The file name is fixed, so each
    // print replaces the copy of the same month.
    const QString sub = QStringLiteral("Ano%1/Mes%2").arg(hoje.year()).arg(hoje.month());
    if (!pasta.mkpath(sub)) return false;
    // QSaveFile writes to a temporary file and puts it in place at commit. A failed write makes
    // commit answer false and leaves the previous copy intact.
    QSaveFile f(pasta.filePath(sub + QStringLiteral("/memoSpooler.txt")));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(memoSpooler.toUtf8());
    return f.commit();
}
