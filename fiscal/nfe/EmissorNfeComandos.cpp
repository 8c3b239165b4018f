// The commands on a document already handed to the emitter: cancel, consult, print, print of a
// cancelled document and of a correction letter, e-mail, XML export, the emitter's status and
// its restart. Each is a small command file and, for most, a wait for its reply.
#include "EmissorNfe.h"

#include "CamposNfe.h"

#include "RegistroDocumento.h"

#include <core/DialogosArquivo.h>
#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDir>
#include <QFile>

namespace vk::nfe {

namespace {

const QString kSemRetorno = QStringLiteral("Arquivo de retorno não localizado");
const QString kNaoLocalizada = QStringLiteral("Nota fiscal não localizada no arquivo de DANFES");

// Delphi's InputBox: cancelling answers the proposal.
QString caixaEntrada(const QString& titulo, const QString& rotulo, const QString& proposta, bool* cancelou = nullptr)
{
    bool ok = false;
    const QString r = vk::core::pedeTexto(titulo, rotulo, proposta, &ok);
    if (cancelou) *cancelou = !ok;
    return ok ? r : proposta;
}

QString cabecalhoNota(int numero, const QString& serie)
{
    return QStringLiteral("Nota Fiscal : ") + QString::number(numero) + QStringLiteral("  Serie: ") + serie;
}

} // namespace

QString EmissorNfe::Numero_do_Status(const QString& cnpj, const QString& coluna, QString& valor, int modelo,
                                     const QList<int>& documentos)
{
    return vk::nfe::Numero_do_Status(m_nfe, cnpj, coluna, valor, modelo, documentos);
}

bool EmissorNfe::avisaResposta(int r, bool atencao)
{
    if (r == 2) {
        const QString t = QStringLiteral("Mensagem = ") + resposta.mensagem;
        atencao ? (void)MensagemAtencao(t) : vk::ui::ShowMessage(t);
        return true;
    }
    vk::ui::ShowMessage(r == 1 ? QStringLiteral("Resultado = ") + QString::number(resposta.resultado) + QStringLiteral("\nMensagem = ") +
                                     resposta.mensagem
                               : kSemRetorno);
    return false;
}

bool EmissorNfe::emContingencia(const QString& cnpj, const QString& modelo, const QString& mensagem)
{
    AjustaCnpj_do_Emitente(cnpj, modelo);
    if (inteiro(linhaConfig(), "CONTINGENCIA") != 2) return false;
    vk::ui::ShowMessage(mensagem);
    return true;
}

int EmissorNfe::esperaResposta(const QString& tipo, int modelo, int serie, int numero, int rodadas, int ms)
{
    for (int i = 0; i < rodadas; ++i) {
        const int r = ColetaRetorno(tipo, QString(), modelo, serie, numero, QString());
        if (r != 0) return r;
        m_relogio.espera(ms);
    }
    return 0;
}

bool EmissorNfe::CancelarNFE(const QString& modo, const QString& cnpj, const QString& justificativa,
                             const QList<int>& documentos, int modelo)
{
    const int pares = documentos.size() / 2;
    if (modo.toUpper() == QLatin1String("COLETAR_RETORNO")) {
        if (pares < 1) return false;
        const int numero = documentos[0], serie = documentos[1];
        const QVariantMap linha = linhaDoDocumento(numero, modelo, QString::number(serie));
        const bool nfse = inteiro(linha, "MODELO_NF") == 99;
        const int r = esperaResposta(nfse ? QStringLiteral("C_ancelamento") : QStringLiteral("Cancelamento"), nfse ? 0 : modelo,
                                     serie, numero, 400, 250);
        if (r == 2) {
            QVariantMap pu;
            const QString onde = Condicao_de_Teste(numero, modelo, QString::number(serie), emitente.codFilial, pu);
            pu.insert(QStringLiteral("m4"), resposta.mensagem.left(400));
            if (!gravaEstado([&](TdtmNFE& nfe) {
                    nfe.UPDATEFILE(QStringLiteral("DANFENFE"),
                                   QStringLiteral("STATUS_NFE = 6, DES_STATUS_NFE = 'CANCELADA', MENSAGEM_4 = :m4"), onde, pu);
                }))
                return false;
            vk::ui::ShowMessage(cabecalhoNota(numero, QString::number(serie)) + QStringLiteral("   Cancelada com Sucesso: \n") +
                                QStringLiteral("Mensagem = ") + resposta.mensagem);
            return true;
        }
        if (r == 1) {
            vk::ui::ShowMessage(cabecalhoNota(numero, QString::number(serie)) + QStringLiteral("   não cancelada : \n") +
                                QStringLiteral("Resultado = ") + QString::number(resposta.resultado) +
                                QStringLiteral("\nMensagem = ") + resposta.mensagem);
            return false;
        }
        vk::ui::ShowMessage(kSemRetorno);
        return false;
    }

    // First the authority's latest state of each listed document.
    ConsultarNFE(QStringLiteral("ATUALIZARSTATUS"), cnpj, documentos, modelo);
    if (emContingencia(cnpj, QStringLiteral("55"), QStringLiteral("Modo de operação em contingencia não permitindo cancelamento...")))
        return false;
    QStringList resultados;
    for (int i = 0; i < pares; ++i) {
        const int numero = documentos[2 * i];
        const int serie = documentos[2 * i + 1];
        const QString serieTexto = QString::number(serie);
        // A document is a success only once cancelled: a number below 1, one without a row or
        // one not yet confirmed by the authority leaves the call false.
        if (numero < 1) {
            resultados << QStringLiteral("F");
            continue;
        }
        const QVariantMap linha = linhaDoDocumento(numero, modelo, serieTexto);
        if (linha.isEmpty()) {
            vk::ui::ShowMessage(kNaoLocalizada);
            resultados << QStringLiteral("F");
            continue;
        }
        AjustaCnpj_do_Emitente(cnpj, QString::number(inteiro(linha, "MODELO_NF")));
        const QString chave = texto(linha, "CHAVE_NFE");
        int m = inteiro(linha, "MODELO_NF");
        if (m < 1) m = (QStringLiteral("0") + SoNumeros(chave.mid(20, 2))).toInt();
        if (m < 1) m = 55;
        const int status = inteiro(linha, "STATUS_NFE");
        if (status == 6 || inteiro(linha, "RESULTADO") == 110) {
            vk::ui::ShowMessage(cabecalhoNota(numero, serieTexto) + QStringLiteral("   ja Cancelada com Sucesso: \n") +
                                QStringLiteral("Mensagem = ") + texto(linha, "MENSAGEM_4"));
            resultados << QStringLiteral("T");
            continue;
        }
        if (status == 1) {
            vk::ui::ShowMessage(cabecalhoNota(numero, serieTexto) + QStringLiteral("   não confirmada: \n") +
                                QStringLiteral("Mensagem = ") + texto(linha, "MENSAGEM_2"));
            resultados << QStringLiteral("F");
            continue;
        }
        const QString titulo = QStringLiteral("Nota Fiscal: ") + QString::number(numero) + QStringLiteral("  Série: ") + serieTexto;
        QString just = justificativa;
        if (m == 99)
            just = caixaEntrada(titulo, QStringLiteral("Informe o codigo de cancelamento da nota fiscal \n1 - Erro de emissão\n"
                                                       "2 - Serviço não concluido\n3 - RPS Cancelado na Emissão"),
                                QString());
        else if (just.isEmpty())
            just = caixaEntrada(titulo, QStringLiteral("Justificativa de cancelamento da nota fiscal \n( minimo 15 digitos )"),
                                QString());
        static const QStringList codigos{QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("2"),
                                         QStringLiteral("02"), QStringLiteral("3"), QStringLiteral("03")};
        if (just.size() < 15 && !codigos.contains(just)) {
            vk::ui::ShowMessage(m == 99 ? QStringLiteral("Codigo do cancelamento da NFSE Invalido")
                                        : QStringLiteral("Justificativa não informada, ou descrição inferior a 15 digitos"));
            resultados << QStringLiteral("F");
            continue;
        }
        linhaDanfe = linha;
        if (!EnviarCancelamento(chave, texto(linha, "NPROTOCOLO"), just)) {
            resultados << QStringLiteral("F");
            continue;
        }
        if (!CancelarNFE(QStringLiteral("COLETAR_RETORNO"), emitente.cnpj, QString(), {numero, serie}, modelo)) {
            resultados << QStringLiteral("F");
            continue;
        }
        resultados << QStringLiteral("T");
        if (m == 55 || m == 99) {
            if (ConfirmaSimNao(QStringLiteral("Imprimir cópia de nota cancelada ?")))
                EnviarPrintDanfeCancelada(chave, QString::number(numero), serieTexto);
            QString proposta = texto(linha, "EMAIL_ENVIO");
            if (!texto(linha, "EMAIL_TRANSP").isEmpty()) proposta += QLatin1Char(';') + texto(linha, "EMAIL_TRANSP");
            bool cancelou = false;
            const QString enderecos = caixaEntrada(
                titulo, QStringLiteral("Enviar email de nota cancelada?\n(obs.: Se enviar para mais de um email, separa-los por \";\" )"),
                proposta, &cancelou);
            // Cancelling the box sends no mail.
            if (!cancelou && !enderecos.trimmed().isEmpty()) {
                emitente.ajustaPelaChave(m_nfe, chave);
                EnviarEmail(chave, QString(), enderecos, QString());
            }
        }
    }
    return !resultados.isEmpty() && !resultados.contains(QStringLiteral("F"));
}

bool EmissorNfe::EnviarCancelamento(const QString& chave, const QString& protocolo, const QString& justificativa)
{
    const int numero = inteiro(linhaDanfe, "NRO_NOTA");
    const int serie = inteiro(linhaDanfe, "SERIE_NOTA");
    if (inteiro(linhaDanfe, "MODELO_NF") == 99)
        Nome_dos_arquivos_nfse(QStringLiteral("c_ancel"), QStringLiteral("-fil"), numero, QStringLiteral("Un"));
    else
        Nome_dos_arquivos(QStringLiteral("cancel"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveNFE"), chave);
    a.linha(QStringLiteral("nProtocolo"), protocolo);
    a.linha(QStringLiteral("Justificativa"), justificativa);
    return entregaOuAvisa(a);
}

bool EmissorNfe::ConsultarNFE(const QString& modo, const QString& cnpj, const QList<int>& documentos, int modelo)
{
    const QString mo = modo.toUpper();
    const int pares = documentos.size() / 2;
    if (mo == QLatin1String("COLETAR_RETORNO") || mo == QLatin1String("COLETAR_STATUS")) {
        if (pares < 1) return false;
        const int numero = documentos[0], serie = documentos[1];
        const QVariantMap linha = linhaDoDocumento(numero, modelo, QString::number(serie));
        const bool nfse = inteiro(linha, "MODELO_NF") == 99;
        const int r = esperaResposta(nfse ? QStringLiteral("C_onsulta") : QStringLiteral("Consulta"), nfse ? 0 : modelo, serie,
                                     numero, 400, 250);
        if (r == 0) {
            vk::ui::ShowMessage(kSemRetorno);
            return false;
        }
        if (mo == QLatin1String("COLETAR_RETORNO")) {
            QString t = cabecalhoNota(numero, QString::number(serie)) + QLatin1Char('\n');
            if (r != 2) t += QStringLiteral("Resultado = ") + QString::number(resposta.resultado) + QLatin1Char('\n');
            vk::ui::ShowMessage(t + QStringLiteral("Mensagem = ") + resposta.mensagem);
        }
        return r == 2;
    }

    if (emContingencia(cnpj, QStringLiteral("55"), QStringLiteral("Modo de operação em contingência não permitindo consulta...")))
        return false;
    QStringList resultados;
    for (int i = 0; i < pares; ++i) {
        const int numero = documentos[2 * i];
        const int serie = documentos[2 * i + 1];
        if (numero < 1) continue;
        const QVariantMap linha = linhaDoDocumento(numero, modelo, QString::number(serie));
        if (linha.isEmpty()) {
            vk::ui::ShowMessage(kNaoLocalizada);
            continue;
        }
        AjustaCnpj_do_Emitente(cnpj, QString::number(inteiro(linha, "MODELO_NF")));
        if (inteiro(linha, "STATUS_NFE") == 6) {
            vk::ui::ShowMessage(cabecalhoNota(numero, QString::number(serie)) + QStringLiteral("   ja Cancelada com Sucesso: \n") +
                                QStringLiteral("Mensagem = ") + texto(linha, "MENSAGEM_4"));
            resultados << QStringLiteral("T");
            continue;
        }
        linhaDanfe = linha;
        if (!EnviarConsulta(texto(linha, "CHAVE_NFE"), inteiro(linha, "NRO_NOTA"), texto(linha, "SERIE_NOTA"),
                            inteiro(linha, "MODELO_NF"))) {
            resultados << QStringLiteral("F");
            continue;
        }
        const bool ok = ConsultarNFE(mo == QLatin1String("ATUALIZARSTATUS") ? QStringLiteral("COLETAR_STATUS")
                                                                           : QStringLiteral("COLETAR_RETORNO"),
                                     emitente.cnpj, {numero, serie}, modelo);
        resultados << (ok ? QStringLiteral("T") : QStringLiteral("F"));
    }
    return resultados.contains(QStringLiteral("T")) && !resultados.contains(QStringLiteral("F"));
}

bool EmissorNfe::EnviarConsulta(const QString& chave, int numero, const QString& serie, int modelo)
{
    const int serieN = (QStringLiteral("0") + SoNumeros(serie)).toInt();
    if (modelo == 99)
        Nome_dos_arquivos_nfse(QStringLiteral("c_onsulta"), QStringLiteral("-fil"), numero, QStringLiteral("Un"));
    else
        Nome_dos_arquivos(QStringLiteral("consulta"), QStringLiteral("-fil"), numero, serieN);
    ArquivoComando a;
    if (!chave.isEmpty()) {
        a.linha(QStringLiteral("ChaveNFE"), chave);
    } else {
        a.linha(QStringLiteral("nota_NFE"), QString::number(numero));
        a.linha(QStringLiteral("serie_NFE"), serie);
        a.linha(QStringLiteral("modelo_NFE"), QString::number(modelo));
    }
    return entregaOuAvisa(a);
}

QStringList EmissorNfe::linhasImpressora(bool cartaCorrecao)
{
    Q_UNUSED(cartaCorrecao);
    const QVariantMap c = linhaConfig();
    const int modo = inteiro(c, "NRO_COPIAS1");
    const QString p1 = texto(c, "PATH_PRINT_1"), p2 = texto(c, "PATH_PRINT_2"), p3 = texto(c, "PATH_PRINT_3");
    QStringList linhas;
    if (modo == 100) {
        for (int i = 0; i < NroCopias; ++i) linhas << p1;
    } else if (modo == 101) {
        vk::db::MemTable& lista = m_nfe.tblListPrint;
        if (lista.Active()) {
            for (int r = 0; r < lista.RecordCount(); ++r) {
                const int copias = lista.valueAt(r, lista.fieldIndex(QStringLiteral("nCopia"))).toInt();
                const QString impressora = lista.valueAt(r, lista.fieldIndex(QStringLiteral("printSetup"))).toString();
                for (int i = 0; i < copias; ++i) linhas << impressora;
            }
        }
    } else {
        if (!p1.isEmpty()) linhas << p1 << p1;
        if (!p2.isEmpty()) linhas << p2;
        if (!p3.isEmpty()) linhas << p3;
    }
    return linhas;
}

bool EmissorNfe::EnviarPrintDanfe(const QString& chave)
{
    if (chave.isEmpty()) {
        bool algum = false;
        vk::db::MemTable& notas = m_registro.tblNotas;
        for (notas.First(); !notas.Eof(); notas.Next()) {
            const int modelo = notas.FieldByName(QStringLiteral("Modelo")).AsInteger();
            AjustaCnpj_do_Emitente(notas.FieldByName(QStringLiteral("cnpj_emitente")).AsString(), QString::number(modelo));
            QVariantMap p;
            const QString onde = Condicao_de_Teste((QStringLiteral("0") + SoNumeros(notas.FieldByName(QStringLiteral("nro_not")).AsString())).toInt(),
                                                   modelo, notas.FieldByName(QStringLiteral("nro_serie_not")).AsString(),
                                                   emitente.codFilial, p) +
                                 QStringLiteral(" AND STATUS_NFE = 2");
            const QVariantMap linha = m_nfe.primeiraLinha(QStringLiteral("DANFENFE"), onde, p);
            const QString k = texto(linha, "CHAVE_NFE");
            if (!k.isEmpty() && EnviarPrintDanfe(k)) algum = true;
        }
        if (algum) abreListas();
        return algum;
    }
    const QVariantMap linha = m_nfe.primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("CHAVE_NFE = :k"),
                                                  {{QStringLiteral("k"), chave}});
    const int numero = inteiro(linha, "NRO_NOTA");
    if (inteiro(linha, "MODELO_NF") == 99)
        Nome_dos_arquivos_nfse(QStringLiteral("rps"), QStringLiteral("-fil"), numero, QStringLiteral("Un"));
    else
        Nome_dos_arquivos(QStringLiteral("danfe"), QStringLiteral("-fil"), numero, inteiro(linha, "SERIE_NOTA"));
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveNFE"), chave);
    for (const QString& impressora : linhasImpressora(false)) a.linha(QStringLiteral("Impressora"), impressora);
    if (!entregaOuAvisa(a)) return false;
    if (!gravaEstado([&](TdtmNFE& nfe) {
            nfe.UPDATEFILE(QStringLiteral("DANFENFE"), QStringLiteral("STATUS_NFE = 3, DES_STATUS_NFE = 'ENVIADA P/ IMPRESSAO'"),
                           QStringLiteral("CHAVE_NFE = :k"), {{QStringLiteral("k"), chave}});
        }))
        return false;
    vk::db::MemTable& notas = m_registro.tblNotas;
    const bool temNota = notas.Active() && !notas.IsEmpty();
    EnviarEmail(chave, temNota ? notas.FieldByName(QStringLiteral("email_NFE")).AsString() : QString(),
                temNota ? notas.FieldByName(QStringLiteral("email_nfe_2")).AsString() : QString(),
                temNota ? notas.FieldByName(QStringLiteral("email_tra")).AsString() : QString());
    return true;
}

bool EmissorNfe::EnviarPrintCCe(const QString& chave, int numero, int serie)
{
    emitente.ajustaPelaChave(m_nfe, chave);
    const int modo = inteiro(linhaConfig(), "NRO_COPIAS1");
    if (modo == 100) {
        const QString r = caixaEntrada(QStringLiteral("Cópias de Carta de correção"), QStringLiteral("Número de copias para CCE"),
                                       QString::number(NroCopias));
        NroCopias = (QStringLiteral("0") + SoNumeros(r).left(4)).toInt();
    } else if (modo == 101 && mostraListaImpressoras) {
        mostraListaImpressoras();
    }
    Nome_dos_arquivos(QStringLiteral("ImpCarta"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveNFE"), chave);
    for (const QString& impressora : linhasImpressora(true)) a.linha(QStringLiteral("Impressora"), impressora);
    if (!entregaOuAvisa(a)) return false;
    if (esperaResposta(QStringLiteral("impcarta"), 55, serie, numero, 400, 250) == 0) {
        vk::ui::ShowMessage(kSemRetorno);
        return false;
    }
    vk::ui::ShowMessage(QStringLiteral("Resultado = ") + QString::number(resposta.resultado) + QStringLiteral("\nMensagem = ") +
                        resposta.mensagem);
    // The print went only when the emitter says so.
    return AnalizaResultado();
}

bool EmissorNfe::EnviarPrintDanfeCancelada(const QString& chave, const QString& numero, const QString& serie)
{
    if (chave.isEmpty()) return false;
    emitente.ajustaPelaChave(m_nfe, chave);
    Nome_dos_arquivos(QStringLiteral("danfe"), QStringLiteral("-fil"), (QStringLiteral("0") + SoNumeros(numero)).left(10).toLongLong(),
                      (QStringLiteral("0") + SoNumeros(serie)).left(4).toInt());
    const QVariantMap c = linhaConfig();
    QString impressora = texto(c, "PATH_PRINT_1");
    if (impressora.isEmpty()) impressora = texto(c, "PATH_PRINT_2");
    if (impressora.isEmpty()) impressora = texto(c, "PATH_PRINT_3");
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveNFE"), chave);
    a.linha(QStringLiteral("Impressora"), impressora);
    if (!entregaOuAvisa(a)) return false;
    vk::ui::ShowMessage(QStringLiteral("Envio concluido com sucesso"));
    return true;
}

void EmissorNfe::EnviarEmail(const QString& chave, const QString& destinatarioDado, const QString& outrosDados,
                             const QString& transpDado)
{
    // Addresses are one line each, in the file and in the row.
    const auto umaLinha = [](QString s) { return s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    const QString destinatario = umaLinha(destinatarioDado), outros = umaLinha(outrosDados), transp = umaLinha(transpDado);
    const QVariantMap linha = m_nfe.primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("CHAVE_NFE = :k"),
                                                  {{QStringLiteral("k"), chave}});
    const QVariantMap c = linhaConfig();
    const QString contador = texto(c, "EMAIL_CTB");
    const QString transpLinha = texto(linha, "EMAIL_TRANSP"), envioLinha = texto(linha, "EMAIL_ENVIO");
    if (destinatario.trimmed().isEmpty() && outros.trimmed().isEmpty() && transp.trimmed().isEmpty() && contador.isEmpty() &&
        transpLinha.isEmpty() && envioLinha.isEmpty())
        return;
    const int numero = inteiro(linha, "NRO_NOTA");
    const int modelo = inteiro(linha, "MODELO_NF");
    if (modelo == 99)
        Nome_dos_arquivos_nfse(QStringLiteral("e_mail"), QStringLiteral("-fil"), numero, QStringLiteral("Un"));
    else
        Nome_dos_arquivos(QStringLiteral("email"), QStringLiteral("-fil"), numero, inteiro(linha, "SERIE_NOTA"));
    ArquivoComando a;
    a.linha(QStringLiteral("ChaveNFE"), chave);
    QString guardaDestinatario = destinatario.trimmed();
    if (opcaoEmail) {
        if (!transp.trimmed().isEmpty())
            a.linha(QStringLiteral("destinatario"), transp.trimmed());
        else if (!transpLinha.isEmpty())
            a.linha(QStringLiteral("destinatario"), transpLinha);
        if (!guardaDestinatario.isEmpty())
            a.linha(QStringLiteral("destinatario"), guardaDestinatario);
        else if (!envioLinha.isEmpty())
            a.linha(QStringLiteral("destinatario"), envioLinha);
        for (const QString& parte : outros.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (parte.trimmed().isEmpty()) continue;
            a.linha(QStringLiteral("destinatario"), parte.trimmed());
            if (destinatario.trimmed().isEmpty()) guardaDestinatario = parte.trimmed();
        }
        for (const QString& parte : contador.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!parte.trimmed().isEmpty()) a.linha(QStringLiteral("destinatario"), parte.trimmed());
    }
    // The emitter drops a copy of what it exports in the folder's XmlTmp.
    const QString pasta = emitente.pastaComunicacao;
    const QChar barra = pasta.endsWith(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    QDir().mkpath(vk::os::localPath(pasta + QStringLiteral("XmlTmp")));
    a.linha(QStringLiteral("destinatario"), pasta + QStringLiteral("XmlTmp") + barra);
    const QString tipo = modelo == 65 ? QStringLiteral("NFC-E ") : modelo == 99 ? QStringLiteral("NFS-E ") : QStringLiteral("NFE ");
    a.linha(QStringLiteral("assunto"), tipo + QString::number(numero) + QStringLiteral(" emitida por ") + texto(c, "NOM_EMI"));
    a.linha(QStringLiteral("anexoPdf"), QStringLiteral("sim"));
    a.linha(QStringLiteral("anexoProtocolo"), QStringLiteral("sim"));
    a.linha(QStringLiteral("anexoXml"), QStringLiteral("sim"));
    if (!entregaOuAvisa(a)) return;
    if (!opcaoEmail) return;
    QString set;
    QVariantMap p{{QStringLiteral("k"), chave}};
    if (!guardaDestinatario.isEmpty()) {
        set = QStringLiteral("EMAIL_ENVIO = :e");
        p.insert(QStringLiteral("e"), guardaDestinatario.left(60));
    }
    if (!transp.trimmed().isEmpty()) {
        if (!set.isEmpty()) set += QStringLiteral(", ");
        set += QStringLiteral("EMAIL_TRANSP = :t");
        p.insert(QStringLiteral("t"), transp.trimmed().left(60));
    }
    if (set.isEmpty()) return;
    // A failure is shown on the error panel; the e-mail itself already went.
    gravaEstado([&](TdtmNFE& nfe) { nfe.UPDATEFILE(QStringLiteral("DANFENFE"), set, QStringLiteral("CHAVE_NFE = :k"), p); });
}

void EmissorNfe::ExportXML(const QString& chaves, const QString& pasta, int numero, int serie, bool anexaXml,
                           bool anexaProtocolo)
{
    const QStringList lista = chaves.split(QLatin1Char('^'), Qt::SkipEmptyParts);
    if (lista.isEmpty()) return;
    emitente.ajustaPelaChave(m_nfe, lista.first());
    Nome_dos_arquivos(QStringLiteral("email"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    for (const QString& k : lista) a.linha(QStringLiteral("ChaveNFE"), k);
    a.linha(QStringLiteral("destinatario"), pasta);
    a.linha(QStringLiteral("assunto"), QStringLiteral("Exportacao XML Nota ") + QString::number(numero));
    if (anexaProtocolo) a.linha(QStringLiteral("anexoProtocolo"), QStringLiteral("sim"));
    if (anexaXml) a.linha(QStringLiteral("anexoXml"), QStringLiteral("sim"));
    a.linha(QStringLiteral("CONSULTASEFAZ"), QStringLiteral("NAO"));
    if (!entregaOuAvisa(a)) return;
    const int modelo = (QStringLiteral("0") + SoNumeros(lista.last().mid(20, 2))).toInt();
    for (int i = 0; i < 60; ++i) {
        m_relogio.espera(1000);
        if (ColetaRetorno(QStringLiteral("Email"), QString(), modelo, serie, numero, QString()) != 0) break;
    }
}

bool EmissorNfe::StatusNfce(int numero, int serie)
{
    Nome_dos_arquivos(QStringLiteral("Status"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.texto(QStringLiteral("Solicitar status do emissor"));
    if (!gravaLocal(a.bytes())) return false;
    const bool porBanco = Enviar_por_BD(arquivoLocal, QStringLiteral("965"), numero, serie);
    if (!porBanco && !Nome_dos_arquivos(QStringLiteral("Status"), QStringLiteral("-fil"), numero, serie, QStringLiteral("Copiar")))
        return false;
    Nome_dos_arquivos(QStringLiteral("resp-status"), QStringLiteral("-resp"), numero, serie);
    int rodada = 0;
    if (m_nfe.dtbNfeEmissor.connected()) {
        for (; rodada < 150; ++rodada) {
            m_relogio.espera(100);
            QString texto;
            if (leituraDoBanco(numero, serie, 965, texto)) return true;
        }
    }
    for (; rodada < 200; ++rodada) {
        m_relogio.espera(100);
        if (QFile::exists(arquivoAlvo)) {
            QFile::remove(arquivoAlvo);
            return true;
        }
        if (!arquivoAlternativo.isEmpty() && QFile::exists(arquivoAlternativo)) {
            QFile::remove(arquivoAlternativo);
            return true;
        }
    }
    return false;
}

void EmissorNfe::Enviar_restart_txt()
{
    int numero = 0, serie = 0;
    vk::db::MemTable& notas = m_registro.tblNotas;
    if (notas.Active() && !notas.IsEmpty()) {
        numero = (QStringLiteral("0") + SoNumeros(notas.FieldByName(QStringLiteral("nro_not")).AsString())).left(10).toInt();
        serie = notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger();
    }
    Nome_dos_arquivos(QStringLiteral("Restart"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.texto(QStringLiteral("Solicitar restart do emissor"));
    entregaOuAvisa(a);
}

} // namespace vk::nfe
