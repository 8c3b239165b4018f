/*
 * Prints a stored package in the way its model number selects: markup through the fiscal front
 * end, raw text bytes to a port, a job text for the mail sender, or a drawn page for a printer or
 * PDF. The roll, text and graphic prints start from documento(), which gathers header, items and
 * payments and settles the title and whether values show. saida() turns the settings into the
 * model and port that a caller passes in. The four print methods clear erro before they begin, so
 * its text belongs to the last of them called.
 */
#include "ImpressorPacote.h"

#include <base/frmfuncvkq.h>
#include <core/frmEnviarEmail.h>
#include <core/ger_uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/rules/PacoteVenda.h>
#include <data/ConfigGeral.h>
#include <data/ImpressorasPorComputador.h>
#include <data/dtmAplicativo.h>
#include <devices/drivers/TextoCupom.h>
#include <devices/drivers/frmPrint.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/qrpCupomGrafico.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/TextOutput.h>

#include <QPrinter>

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

using namespace vk::pedido;

TImpressorPacote::TImpressorPacote(const Contexto& ctx, TLibFiscal* lib) : m_ctx(ctx), m_lib(lib)
{
    // The default pause blocks the calling thread; the print loop tests espera before calling it,
    // so it may also be emptied.
    espera = [](int ms) { QThread::msleep(ms); };
}

QString TImpressorPacote::ajuste(const char* chave) const
{
    // Without a configuration store every setting reads as empty text, so callers need no null
    // check of their own.
    return m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}

TImpressorPacote::Saida TImpressorPacote::saida(const QString& chaveModelo, const QString& chavePorta, const QString& chaveLista) const
{
    Saida s;
    if (!m_ctx.config) return s;
    // Only the first four characters are searched for digits, so numbers later in the description
    // do not get into the model: "10 - Bobina 80" is cut to "10 -" and gives 10.
    s.modelo = SoNumeros(m_ctx.config->Busca_Valor_Referencia(chaveModelo).left(4)).toInt();
    const QString fixa = m_ctx.config->Busca_Valor_Referencia(chavePorta);
    // The list of printers by computer is read only when the fixed port holds "config do pc", in
    // upper or lower case; with a real port there the list stays empty.
    const QString lista = fixa.compare(QLatin1String("config do pc"), Qt::CaseInsensitive) == 0 ? m_ctx.config->Busca_Valor_ReferenciaMemo(chaveLista)
                                                                                                 : QString();
    const QString r = vk::config::saidaImpressao(fixa, lista, NomeDoComputador());
    // The answer has the form port^model. "lpt1^10" gives porta "LPT1" after the upper-casing
    // below and modeloPc 10; without a "^" the second section is empty and modeloPc is 0.
    s.porta = r.section(QLatin1Char('^'), 0, 0);
    // The ports the shops know by name keep their upper-case name.
    if (QRegularExpression(QStringLiteral("^(com|lpt)\\d$"), QRegularExpression::CaseInsensitiveOption).match(s.porta).hasMatch())
        s.porta = s.porta.toUpper();
    s.modeloPc = SoNumeros(r.section(QLatin1Char('^'), 1, 1)).toInt();
    return s;
}

EmpresaImpressa TImpressorPacote::empresa() const
{
    const vk::dispositivos::DadosEmpresa e = vk::dispositivos::DadosEmpresa::atual(m_ctx);
    EmpresaImpressa r;
    r.nome = e.nome;
    r.endereco = e.endereco;
    r.cidadeUf = e.cidadeUf;
    r.cep = e.cep;
    r.fone = e.fone1;
    r.cnpj = e.cnpj;
    r.ie = e.ie;
    return r;
}

DocumentoImpresso TImpressorPacote::documento(int numero, const QString& tipo, const QString& flagValores)
{
    DocumentoImpresso d;
    // Without the application data the document comes back empty, and its empty header makes the
    // roll, text and graphic prints return false.
    if (!m_ctx.aplicativo) return d;
    TdtmAplicativo& api = *m_ctx.aplicativo;
    d.tipo = tipo;
    d.cabecalho = vk::pacote::cabecalho(api, numero);
    d.itens = vk::pacote::itens(api, numero);
    d.pagamentos = vk::pacote::pagamentos(api, numero, tipo.toLower());
    d.valores = imprimeValores(flagValores, d.cabecalho.value(QStringLiteral("FLAG_PCTE")).toString());
    // The comparison is exact and case-sensitive: any kind other than "Pacote" and "Devolucao"
    // takes the title setting of goods on approval.
    const char* chaveTitulo = tipo == QLatin1String("Pacote") ? "edtTituloPedido" : tipo == QLatin1String("Devolucao") ? "edtTitulo_Devol" : "edtTitulo_Cond";
    const bool usaTituloCond = TextoParaBooleano(ajuste("chkPrint_Titulo_cond"));
    d.titulo = tituloDocumento(tipo, ajuste(chaveTitulo).trimmed(), usaTituloCond, d.cabecalho);
    d.gradePro = TextoParaBooleano(ajuste("chkGradePro"));
    d.linhasEject = SoNumeros(ajuste("Linha_Eject_CNF")).toInt();
    if (!observacoes)
        for (const char* c : {"OBS1", "OBS2"}) d.cabecalho.insert(QLatin1String(c), QString());
    // The grid item's bar code stands for the product's.
    if (m_ctx.funcoesEmUso())
        for (QVariantMap& i : d.itens)
            if (!i.value(QStringLiteral("GRADE")).toString().trimmed().isEmpty()) {
                // Declared inside the loop so that a code found for one item cannot carry over to
                // the next; when the lookup leaves it blank, CB_GRADE is not set here.
                QString cb;
                m_ctx.funcoesEmUso()->load_CB_Grade(i.value(QStringLiteral("COD_MER")).toString(), i.value(QStringLiteral("GRADE")).toString(),
                                                    i.value(QStringLiteral("ID_GRADE")).toString(), cb);
                if (!cb.trimmed().isEmpty()) i.insert(QStringLiteral("CB_GRADE"), cb.trimmed());
            }
    return d;
}

bool TImpressorPacote::abreImpressora(int modelo, const QString& porta)
{
    // The front end opens the printer of the kind for each print (model 1 as 19 on the port,
    // 10 to 13 as 235 and 231 to 233 after selecting the print queue) and closes it after.
    Q_UNUSED(modelo);
    Q_UNUSED(porta);
    if (m_lib) return true;
    erro = QStringLiteral("Impressora não configurada.");
    return false;
}

bool TImpressorPacote::Print_Pacote_ou_Condicional_em_bobina(int numero, int modelo, const QString& mensagem, const QString& flagValores,
                                                             const QString& tipo, const QString& porta, int copias)
{
    erro.clear();
    // erro has just been cleared, so this false comes without a reason text.
    if (modelo != 1 && (modelo < 10 || modelo > 13)) return false; // other models print nothing here
    DocumentoImpresso d = documento(numero, tipo, flagValores);
    if (d.cabecalho.isEmpty()) return false;
    d.mensagem = mensagem;
    const QString logo = ajuste("edtLogoNfce").trimmed();
    // The logo goes into the markup only for model 10 and only when its file exists; otherwise an
    // empty path is passed.
    const QString marcacao = marcacaoRecibo(d, empresa(), modelo, modelo == 10 && QFileInfo::exists(logo) ? logo : QString(), QTime::currentTime());
    if (!abreImpressora(modelo, porta)) return false;
    // Zero or negative copias still prints one copy. The same markup is sent again for each copy,
    // with the pause after every one, the last included; true means that the copies were handed to
    // the front end.
    for (int i = 0; i < qMax(copias, 1); ++i) {
        m_lib->PrintMemo_em_Spooler_Serial(marcacao, porta, modelo);
        if (espera) espera(500);
    }
    return true;
}

QByteArray TImpressorPacote::bytesTexto(const DocumentoImpresso& d)
{
    QByteArray b = TfrmPrint::Compactacao(1);
    // The join puts line ends only between lines, so one more is added to end the last line before
    // the control bytes.
    b += vk::dispositivos::bytesImpressora(linhasTexto(d, empresa()).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The hex escape stops at "b", since "m" is no hex digit, so these are exactly two bytes: ESC
    // and "m".
    b += QByteArray("\x1bm", 2);
    b += TfrmPrint::Compactacao(1);
    return b;
}

// Models 2, 8 and 9 each have their own way out. Any other model prints nothing but leaves ok
// true, so the e-mail question below can still come up.
bool TImpressorPacote::PrintCondicional_Local(int numero, int modelo, const QString& flagValores, const QString& tipo, const QString& porta)
{
    erro.clear();
    bool ok = true;
    if (modelo == 2) {
        const DocumentoImpresso d = documento(numero, tipo, flagValores);
        if (d.cabecalho.isEmpty()) return false;
        // Only "Pacote" is excluded from the doubling below, so returns get the second copy as
        // well. Both copies then leave in a single write to the port.
        QByteArray bytes = bytesTexto(d);
        // The second copy of goods on approval (chkPrintCopia_Cond) goes to the port again.
        if (tipo != QLatin1String("Pacote") && TextoParaBooleano(ajuste("chkPrintCopia_Cond"))) bytes += bytes;
        ok = vk::report::writeToPort(bytes, porta, &erro);
    } else if (modelo == 9) {
        ok = PrintCondicionalGrafico(numero, tipo, flagValores);
    } else if (modelo == 8) {
        const DocumentoImpresso d = documento(numero, tipo, flagValores);
        ok = chamaformEmail_print(QStringLiteral("cond_print"), numero, tipo, true);
        if (ok && !d.valores) ok = chamaformEmail_print(QStringLiteral("cond_print"), numero, tipo, false);
    }
    // Offering the document by e-mail is the approval's step (chkEnviaEmail_Cond): orders and
    // returns printed here never ask it.
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // The question is the last condition, so the user is asked only after a successful print, with
    // the setting on and dialogs available. Answering no keeps ok true; answering yes replaces it
    // with the result of the mailing, so false can then mean printed but not mailed.
    if (ok && tipo == QLatin1String("Condicional") && TextoParaBooleano(ajuste("chkEnviaEmail_Cond")) && u &&
        u->Confirma(QStringLiteral("Enviar email para o cliente ?"), QStringLiteral("Pergunta"), 12)) {
        const DocumentoImpresso d = documento(numero, tipo, flagValores);
        ok = chamaformEmail_print(QStringLiteral("cond_email"), numero, tipo, true);
        if (ok && !d.valores) ok = chamaformEmail_print(QStringLiteral("cond_email"), numero, tipo, false);
    }
    return ok;
}

// Fields are NAME=value joined by "^": package 123 of kind "Condicional" with values gives
// "COND=123^MODELO=CONDICIONAL^PRINT_VALOR=SIM".
QString TImpressorPacote::textoJob(int numero, const QString& tipo, bool valores)
{
    return QStringLiteral("COND=") + QString::number(numero) + QStringLiteral("^MODELO=") + tipo.toUpper() + QStringLiteral("^PRINT_VALOR=") +
           (valores ? QStringLiteral("SIM") : QStringLiteral("NAO"));
}

bool TImpressorPacote::chamaformEmail_print(const QString& operacao, int numero, const QString& tipo, bool valores)
{
    const QString job = textoJob(numero, tipo, valores);
    // A sender set in enviaJob replaces the mail form entirely. The job text is the same for
    // printing and mailing; only operacao ("cond_print" or "cond_email") tells them apart.
    if (enviaJob) return enviaJob(job, operacao);
    TfrmEnviarEmail email;
    return email.enviarEmail_PDF_ou_print(job, QString(), operacao);
}

// The package is not read here: the number and the customer's name are printed as the caller gives
// them, whether or not such a package is stored.
bool TImpressorPacote::Print_Cod_Barras_Pacote(int numero, const QString& porta, int modelo, const QString& cliente)
{
    erro.clear();
    const int linhas = SoNumeros(ajuste("Linha_Eject_CNF")).toInt();
    if (!abreImpressora(modelo, porta)) return false;
    m_lib->PrintMemo_em_Spooler_Serial(marcacaoPreVenda(numero, cliente, linhas), porta, modelo);
    return true;
}

bool TImpressorPacote::PrintCondicionalGrafico(int numero, const QString& tipo, const QString& flagValores, const QString& arquivoPdf)
{
    erro.clear();
    const DocumentoImpresso d = documento(numero, tipo, flagValores);
    TqrpCupomGrafico q(m_ctx);
    if (d.cabecalho.isEmpty() || !q.abrePacote(numero)) return false;
    // The page holds its own copy of the package, loaded by abrePacote(), so the notes blanked in
    // d must be blanked here too.
    if (!observacoes)
        for (const char* c : {"OBS1", "OBS2"}) q.tblPacote.insert(QLatin1String(c), QString());
    const bool nomeInteiro = TextoParaBooleano(ajuste("chkImpnomepro"));
    const auto t = [](const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); };
    for (const QVariantMap& i : d.itens) {
        const QString complemento = vk::pacote::textoComplemento(i.value(QStringLiteral("COPLEMENTO")).toString()).left(48);
        // With chkImpnomepro the full name is used. Otherwise it is the short name, left out when
        // complementoF6() holds for the complement, so that the complement stands in its place.
        const QString nome = nomeInteiro ? t(i, "NOM_MER") : (vk::pacote::complementoF6(i.value(QStringLiteral("COPLEMENTO")).toString()) ? QString() : t(i, "APE_MER"));
        // A blank bar code falls back to the product's reference. simplified() removes the gaps
        // left by absent parts: "Camisa", no grid and "azul" become "Camisa azul".
        QVariantMap linha{{QStringLiteral("cod_mer"), t(i, "COD_MER")},
                          {QStringLiteral("cod_bar_ref"), t(i, "COD_BAR").isEmpty() ? t(i, "REF_MER") : t(i, "COD_BAR")},
                          {QStringLiteral("ape_mer"), (nome + QLatin1Char(' ') + t(i, "GRADE") + QLatin1Char(' ') + complemento).simplified()},
                          {QStringLiteral("unidade_mer"), t(i, "UNI_MER")},
                          {QStringLiteral("qtd_ven"), i.value(QStringLiteral("QTD_VEN"))}};
        // When values are hidden the row has no price keys at all, rather than zeros.
        if (d.valores) {
            linha.insert(QStringLiteral("vlr_uni"), i.value(QStringLiteral("VLR_UNI")));
            linha.insert(QStringLiteral("sub_tot"), i.value(QStringLiteral("SUB_TOT")));
        }
        q.tblItensCondicional.push_back(linha);
    }
    // The salesperson stored with the package, not the one a window happens to show.
    q.rotulos.insert(QStringLiteral("vendedor2"), t(d.cabecalho, "OPERADOR"));
    q.rotulos.insert(QStringLiteral("lblhora"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // The image path is kept in two settings and joined with nothing between them.
    const QString logo = ajuste("edtImagemOS1") + ajuste("edtImagemOS2");
    if (!logo.trimmed().isEmpty()) q.rotulos.insert(QStringLiteral("imagemR"), logo);
    // Overwrites the total that abrePacote() loaded, so this has to come after that call.
    if (!d.valores) q.tblPacote.insert(QStringLiteral("SUB_TOT"), QVariant());
    // Kept before any output, so the layout can still be read when writing or printing fails.
    ultimoGrafico = q.prnModeloCondicional2();
    if (!arquivoPdf.isEmpty()) return vk::report::writePdf(ultimoGrafico, arquivoPdf, &erro);
    QPrinter impressora(QPrinter::HighResolution);
    return vk::report::printDocument(ultimoGrafico, impressora, &erro);
}
