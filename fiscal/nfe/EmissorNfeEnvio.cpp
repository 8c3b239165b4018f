// The send of the document record: the checks of each document, the decision to write it, write
// it again, refuse it or only print it, the hand-over and its DANFENFE row; and the NFC-e of a
// counter sale, sent and awaited in one call.
#include "EmissorNfe.h"

#include <QDir>

#include "CamposNfe.h"

#include "RegistroDocumento.h"

#include <core/DialogosArquivo.h>
#include <core/negocio/TabelasIbge.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

namespace vk::nfe {

void EmissorNfe::tomaCarimbo()
{
    const QDateTime agora = m_relogio.agora();
    diaEnvio = agora.date();
    dataEnvio = diaEnvio.toString(QStringLiteral("MM/dd/yyyy"));
    timerEnvio = agora.time().msecsSinceStartOfDay() / 1000;
}

TabelasIbge& EmissorNfe::ibge()
{
    if (m_ibge) return *m_ibge;
    if (tabelasIbge) return *tabelasIbge;
    if (!m_ibgeProprio) m_ibgeProprio = std::make_unique<TabelasIbge>();
    return *m_ibgeProprio;
}

void EmissorNfe::NotaEletronica()
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    if (!notas.Active() || notas.IsEmpty()) return;
    notas.First();
    AjustaCnpj_do_Emitente(campo(notas, "cnpj_emitente"), campo(notas, "Modelo"));
    if (const Veredicto v = ibge().CreateFileEstadoCidade(); !v.livre()) vk::ui::ShowMessage(v.texto);
    if (ValidarNotas()) ProcessaNotas_para_Enviar();
}

bool EmissorNfe::ValidarNotas()
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    vk::db::MemTable& itens = m_registro.tblItens;
    TabelasIbge& tabelas = ibge();
    const auto estadoConhecido = [](const QString& uf) {
        return TabelasIbge::BuscaEstado(0, uf.toUpper()) != QLatin1String("0");
    };
    const auto cidadeAchada = [&](const QString& cidade, const QString& uf, const QString& cep) {
        return tabelas.BuscaCidade_IBGE(cidade.toUpper(), uf.toUpper(), cep) != QLatin1String("0");
    };
    bool falhou = false;
    for (notas.First(); !notas.Eof(); notas.Next()) {
        const int modelo = notas.FieldByName(QStringLiteral("Modelo")).AsInteger();
        AjustaCnpj_do_Emitente(campo(notas, "cnpj_emitente"), QString::number(modelo));
        QString t;
        const int pais = notas.FieldByName(QStringLiteral("cod_pais")).AsInteger();
        const QString ufVeiculo = campo(notas, "t_uf_vei_not");
        if (modelo == 65) {
            const QString cfop = campo(notas, "cfop_not");
            if (!cfop.startsWith(QLatin1Char('5'))) t += QStringLiteral("CFOP ") + cfop + QStringLiteral(" Invalido p/ NFC-E ");
        } else if (pais > 0 && pais != 1058) {
            if (campo(notas, "nom_not").isEmpty()) t += QStringLiteral("Nome / ");
            if (campo(notas, "end_not").isEmpty()) t += QStringLiteral("Endereco / ");
            if (campo(notas, "bai_not").isEmpty()) t += QStringLiteral("Bairro / ");
            if (!ufVeiculo.isEmpty() && !estadoConhecido(ufVeiculo))
                t += QStringLiteral("Estado do veiculo ") + ufVeiculo + QStringLiteral(" e Invalido / ");
        } else {
            if (SoNumeros(campo(notas, "cnpj_not")).isEmpty()) t += QStringLiteral("CNPJ ou CPF / ");
            if (campo(notas, "nom_not").isEmpty()) t += QStringLiteral("Nome / ");
            const QString ie = campo(notas, "IE_not");
            if (SoNumeros(ie).isEmpty() && ie.toUpper() != QLatin1String("ISENTO")) t += QStringLiteral("IE / ");
            if (campo(notas, "end_not").isEmpty()) t += QStringLiteral("Endereco / ");
            if (campo(notas, "bai_not").isEmpty()) t += QStringLiteral("Bairro / ");
            const QString cidade = campo(notas, "mun_not"), uf = campo(notas, "uf_not");
            if (cidade.isEmpty())
                t += QStringLiteral("Cidade / ");
            else if (!cidadeAchada(cidade, uf, campo(notas, "cep_not")))
                t += QStringLiteral("Cidade ") + cidade + QStringLiteral(" do Estado ") + uf +
                     QStringLiteral(" não foi Localizada na tabela do IBGE /");
            if (uf.isEmpty())
                t += QStringLiteral("Estado / ");
            else if (!estadoConhecido(uf))
                t += QStringLiteral("Estado ") + uf + QStringLiteral(" e Invalido / ");
            if (!ufVeiculo.isEmpty() && !estadoConhecido(ufVeiculo))
                t += QStringLiteral("Estado do veiculo ") + ufVeiculo + QStringLiteral(" e Invalido / ");
            if (!campo(notas, "cnpj_ent").isEmpty()) {
                if (campo(notas, "end_ent").isEmpty()) t += QStringLiteral("Endereco Entrega / ");
                if (campo(notas, "bai_ent").isEmpty()) t += QStringLiteral("Bairro Entrega / ");
                const QString cid = campo(notas, "cid_ent"), ufe = campo(notas, "uf_ent");
                if (cid.isEmpty())
                    t += QStringLiteral("Cidade entrega / ");
                else if (!cidadeAchada(cid, ufe, campo(notas, "cep_ent")))
                    t += QStringLiteral("Cidade entrega ") + cid + QStringLiteral(" do Estado ") + ufe +
                         QStringLiteral(" não foi localizada na tabela do IBGE /");
                if (ufe.isEmpty())
                    t += QStringLiteral("Estado entrega / ");
                else if (!estadoConhecido(ufe))
                    t += QStringLiteral("Estado entrega ") + ufe + QStringLiteral(" e Invalido / ");
            }
        }
        const int nota = notas.FieldByName(QStringLiteral("nota")).AsInteger();
        if (itens.Active()) {
            for (int r = 0; r < itens.RecordCount(); ++r) {
                if (itens.valueAt(r, itens.fieldIndex(QStringLiteral("nota"))).toInt() != nota) continue;
                const auto valor = [&](const char* c) { return itens.valueAt(r, itens.fieldIndex(QLatin1String(c))).toString().trimmed(); };
                const QString descricao = valor("nom_pro");
                if (valor("tipo_pis") == QLatin1String("PIS"))
                    t += QStringLiteral("Tipo de Pis do produto: ") + descricao + QStringLiteral(" não informado  / ");
                if (valor("tipo_cofins") == QLatin1String("COFINS"))
                    t += QStringLiteral("Tipo de Cofins do produto: ") + descricao + QStringLiteral(" não informado  / ");
                const QString ncm = valor("cod_ncm");
                const qint64 n = (QStringLiteral("0") + SoNumeros(ncm)).left(12).toLongLong();
                if (n > 0 && n < 100)
                    t += QStringLiteral("NCM : ") + ncm + QStringLiteral(" = ") + descricao + QStringLiteral(" Inconsistente  / ");
            }
        }
        if (!t.isEmpty()) {
            falhou = true;
            memoerro += QStringLiteral("Nota fiscal : ") + campo(notas, "nro_not") + QStringLiteral("  ") + campo(notas, "serie_not") +
                        QStringLiteral("         /          ERROS ENCONTRADOS   OU   CAMPOS NAO INFORMADOS: \r\n") + t +
                        QStringLiteral("\r\n") + QString(72, QLatin1Char('-')) + QStringLiteral("\r\n");
            if (modelo == 65) vk::ui::ShowMessage(t);
        }
    }
    if (falhou) {
        painelVisivel = true;
        painelCheio = true;
        muda();
    }
    return !falhou;
}

QVariantMap EmissorNfe::linhaDoDocumento(int numero, int modelo, const QString& serie)
{
    QVariantMap p;
    const QString onde = Condicao_de_Teste(numero, modelo, serie, emitente.codFilial, p);
    return m_nfe.primeiraLinha(QStringLiteral("DANFENFE"), onde, p);
}

bool EmissorNfe::carimbaLinha(int numero, const QString& serie, int modelo)
{
    QVariantMap p;
    const QString onde = Condicao_de_Teste(numero, modelo, serie, emitente.codFilial, p);
    p.insert(QStringLiteral("d"), diaEnvio);
    p.insert(QStringLiteral("t"), timerEnvio);
    return gravaEstado([&](TdtmNFE& nfe) {
        nfe.UPDATEFILE(QStringLiteral("DANFENFE"), QStringLiteral("DATA_ENVIO = :d, TIMER_ENVIO = :t"), onde, p);
    });
}

void EmissorNfe::preparaDocumento(int modeloPadrao)
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    notas.Edit();
    notas.FieldByName(QStringLiteral("nro_serie_not")).setValue(numeroDe(campo(notas, "serie_not")));
    if (notas.FieldByName(QStringLiteral("Modelo")).AsInteger() == 0)
        notas.FieldByName(QStringLiteral("Modelo")).setValue(modeloPadrao);
    if (notas.FieldByName(QStringLiteral("finalidade_nfe")).AsInteger() == 0)
        notas.FieldByName(QStringLiteral("finalidade_nfe")).setValue(1);
    notas.Post();
}

void EmissorNfe::ProcessaNotas_para_Enviar()
{
    ForcaSeparadorPonto();
    const int modoCopias = (QStringLiteral("0") + SoNumeros(texto(linhaConfig(), "NRO_COPIAS1"))).left(6).toInt();
    if (modoCopias == 100) {
        bool ok = false;
        const QString r = vk::core::pedeTexto(QStringLiteral("Cópias de nota"), QStringLiteral("Número de copias para nota fiscal"),
                                              QString::number(NroCopias), &ok);
        if (ok) NroCopias = (QStringLiteral("0") + SoNumeros(r).left(4)).toInt();
    } else if (modoCopias == 101) {
        NroCopias = 0;
        if (mostraListaImpressoras) mostraListaImpressoras();
    }
    vk::db::MemTable& notas = m_registro.tblNotas;
    for (notas.First(); !notas.Eof(); notas.Next()) {
        AjustaCnpj_do_Emitente(campo(notas, "cnpj_emitente"), campo(notas, "Modelo"));
        preparaDocumento(55);
        const int numero = numeroDe(campo(notas, "nro_not"));
        const int modelo = notas.FieldByName(QStringLiteral("Modelo")).AsInteger();
        const QString serie = QString::number(notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger());
        const QVariantMap linha = linhaDoDocumento(numero, modelo, serie);
        if (linha.isEmpty()) {
            EnviarNotaEletronica(true);
            continue;
        }
        const int status = numeroDe(texto(linha, "STATUS_NFE"));
        if (status == 1) {
            nroAleatorio = numeroDe(texto(linha, "NRO_ALEAT_ENVIO"));
            EnviarNotaEletronica(false);
        } else if (status == 7) {
            vk::ui::ShowMessage(QStringLiteral("Esta nota fiscal foi inutilizada\nno dia ") + texto(linha, "DATA_ENVIO"));
        } else if (status == 6) {
            // A cancelled document is never printed as authorised.
            vk::ui::ShowMessage(QStringLiteral("Nota fiscal ") + QString::number(numero) + QStringLiteral(" cancelada\nMensagem = ") +
                                texto(linha, "MENSAGEM_2"));
        } else if (carimbaLinha(numero, serie, modelo)) {
            EnviarPrintDanfe(texto(linha, "CHAVE_NFE"));
        }
    }
    verificaPenduradas = true;
    Verifica_Notas_Penduradas();
}

bool EmissorNfe::textoDoDocumento(int modelo, bool exporta, QByteArray& bytes, QString& erro)
{
    const EscritorTextoDocumento& escritor = escritorDocumento ? escritorDocumento : escritorTextoDocumento();
    if (!escritor) {
        erro = QStringLiteral("Gerador do arquivo da nota fiscal não instalado");
        return false;
    }
    const PedidoTextoDocumento pedido{m_registro, linhaConfig(), m_relogio, nroAleatorio, modelo, exporta, opcaoTributos};
    const TextoDocumento texto = escritor(pedido);
    if (!texto.erro.isEmpty()) {
        erro = texto.erro;
        return false;
    }
    bytes = texto.bytes;
    nroAleatorio = texto.nroAleatorio;
    m_mensagemTributos.insert(numeroDe(campo(m_registro.tblNotas, "nro_not")), texto.mensagemTributos);
    return true;
}

bool EmissorNfe::gravaDocumentoEnviado(bool nova, int numero, const QString& serie, int modelo)
{
    try {
        const vk::Gravacao g = gravaNfe([&](TdtmNFE& nfe) {
            if (nova) {
                nfe.INSERTFILE(QStringLiteral("DANFENFE"),
                                 {QStringLiteral("NRO_NOTA"), QString::number(numero), QStringLiteral("SERIE_NOTA"), serie.left(3),
                                  QStringLiteral("COD_FILIAL"), QStringLiteral("0") + emitente.codFilial, QStringLiteral("MODELO_NF"),
                                  QStringLiteral("0") + QString::number(modelo), QStringLiteral("RESULTADO"), QStringLiteral("0"),
                                  QStringLiteral("STATUS_NFE"), QStringLiteral("1"), QStringLiteral("DES_STATUS_NFE"),
                                  QStringLiteral("ENVIADA"), QStringLiteral("NRO_ALEAT_ENVIO"), QString::number(nroAleatorio),
                                  QStringLiteral("DATA_ENVIO"), dataEnvio, QStringLiteral("TIMER_ENVIO"), QString::number(timerEnvio)});
            } else {
                QVariantMap p;
                const QString onde = Condicao_de_Teste(numero, modelo, serie, emitente.codFilial, p);
                p.insert(QStringLiteral("d"), diaEnvio);
                p.insert(QStringLiteral("t"), timerEnvio);
                nfe.UPDATEFILE(QStringLiteral("DANFENFE"),
                                 QStringLiteral("STATUS_NFE = 1, DES_STATUS_NFE = 'REENVIADA', CHAVE_NFE = '', MENSAGEM = '', "
                                                "MENSAGEM_2 = '', EMAIL_ENVIO = '', RECIBO = '', NROLOTE = '', NPROTOCOLO = '', "
                                                "DATA_ENVIO = :d, TIMER_ENVIO = :t"),
                                 onde, p);
            }
        });
        // A send whose row was not kept is no send: the window shows why.
        if (!g) erroEntrega = g.motivo();
        return g.gravou();
    } catch (const vk::db::DbError& e) {
        m_nfe.dtmNFERollback();
        erroEntrega = e.what();
        return false;
    }
}

bool EmissorNfe::EnviarNotaEletronica(bool nova)
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    const int numero = numeroDe(campo(notas, "nro_not"));
    const int modelo = notas.FieldByName(QStringLiteral("Modelo")).AsInteger();
    const int serieN = notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger();
    const QString serie = QString::number(serieN);
    if (modelo == 99)
        Nome_dos_arquivos_nfse(QStringLiteral("nfse"), QStringLiteral("-fil"), numero, QStringLiteral("Un"));
    else
        Nome_dos_arquivos(QStringLiteral("nota"), QStringLiteral("-fil"), numero, serieN);
    if (nova) nroAleatorio = 0;
    const auto falha = [&](const QString& motivo) {
        ++naoGerados;
        vk::ui::ShowMessage(QStringLiteral("Nota Fiscal ") + QString::number(numero) + QStringLiteral(" não gerada\n\r") + motivo);
        return false;
    };
    QByteArray bytes;
    QString erro;
    if (!textoDoDocumento(modelo, true, bytes, erro)) return falha(erro);
    if (!gravaLocal(bytes)) return falha(erroEntrega);
    // The queue row carries the document's own model, so an NFS-e never replaces an NF-e's row
    // of the same number.
    if (!Enviar_por_BD(arquivoLocal, QString::number(modelo), numero, serieN)) {
        const bool entregue = modelo == 99
                                  ? Nome_dos_arquivos_nfse(QStringLiteral("nfse"), QStringLiteral("-fil"), numero, QStringLiteral("Un"),
                                                           QStringLiteral("Copiar"))
                                  : Nome_dos_arquivos(QStringLiteral("nota"), QStringLiteral("-fil"), numero, serieN,
                                                      QStringLiteral("Copiar"));
        if (!entregue) return falha(erroEntrega);
    }
    if (!gravaDocumentoEnviado(nova, numero, serie, modelo)) return falha(erroEntrega);
    return true;
}

bool EmissorNfe::emissorConfigurado(const QString& documento)
{
    const QVariantMap linha = linhaConfig();
    const bool banco = !linha.value(QStringLiteral("PATH_BD_EMISSOR_NFE")).toString().trimmed().isEmpty();
    const QString pasta = emitente.pastaComunicacao.trimmed();
    if (!linha.isEmpty() && (banco || (!pasta.isEmpty() && QDir(vk::os::localPath(pasta)).exists(QStringLiteral("-fil")))))
        return true;
    vk::ui::ShowMessage(QStringLiteral("O emissor de %1 não está configurado: a %1 não foi enviada.\n"
                                       "Informe o emitente e o endereço de comunicação do emissor (%1) em "
                                       "Gerência > Configuração nota fiscal eletrônica, aba Endereços.")
                            .arg(documento));
    return false;
}

int EmissorNfe::NotaEletronica_NFC_E()
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    if (!notas.Active() || notas.IsEmpty()) return 0;
    notas.First();
    tomaCarimbo();
    AjustaCnpj_do_Emitente(campo(notas, "cnpj_emitente"), QStringLiteral("65"));
    if (const Veredicto v = ibge().CreateFileEstadoCidade(); !v.livre()) vk::ui::ShowMessage(v.texto);
    if (notas.FieldByName(QStringLiteral("Modelo")).AsInteger() == 0) {
        notas.Edit();
        notas.FieldByName(QStringLiteral("Modelo")).setValue(65);
        notas.Post();
    }
    if (!ValidarNotas()) return 0;
    notas.First();
    AjustaCnpj_do_Emitente(campo(notas, "cnpj_emitente"), QStringLiteral("65"));
    if (!emissorConfigurado(QStringLiteral("NFC-e"))) return 0;
    preparaDocumento(65);
    const int numero = numeroDe(campo(notas, "nro_not"));
    const int modelo = notas.FieldByName(QStringLiteral("Modelo")).AsInteger();
    const QString serie = QString::number(notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger());
    const QVariantMap linha = linhaDoDocumento(numero, modelo, serie);
    if (linha.isEmpty()) return EnviarNotaEletronica_NFC_E(true);
    const int status = numeroDe(texto(linha, "STATUS_NFE"));
    if (status == 1) {
        nroAleatorio = numeroDe(texto(linha, "NRO_ALEAT_ENVIO"));
        return EnviarNotaEletronica_NFC_E(false);
    }
    if (status == 7) {
        vk::ui::ShowMessage(QStringLiteral("Esta NFC-E foi inutilizada\nno dia ") + texto(linha, "DATA_ENVIO"));
        return 0;
    }
    if (status < 2 || status > 5) {
        // A cancelled NFC-e is no authorised sale.
        vk::ui::ShowMessage(QStringLiteral("NFC-E ") + QString::number(numero) + QStringLiteral(" cancelada\nMensagem = ") +
                            texto(linha, "MENSAGEM_2"));
        return 0;
    }
    if (!carimbaLinha(numero, serie, modelo)) return 0;
    EnviarEmail(texto(linha, "CHAVE_NFE"), campo(notas, "email_NFE"), campo(notas, "email_nfe_2"), QString());
    return 1;
}

int EmissorNfe::EnviarNotaEletronica_NFC_E(bool nova)
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    const int numero = numeroDe(campo(notas, "nro_not"));
    const int serieN = notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger();
    const QString serie = QString::number(serieN);
    const QString cnpj = campo(notas, "cnpj_emitente");
    if (!StatusNfce(numero, serieN)) {
        vk::ui::ShowMessage(QStringLiteral("Emissor da NFC-e não esta respondendo.\nO mesmo será reiniciado automaticamente."));
        Enviar_restart_txt();
        return 2;
    }
    conectaBancoEmissor();
    tomaCarimbo();
    Nome_dos_arquivos(QStringLiteral("nfce"), QStringLiteral("-fil"), numero, serieN);
    if (nova) nroAleatorio = 0;
    const auto falha = [&](const QString& motivo) {
        vk::ui::ShowMessage(QStringLiteral("Nota NFC-e ") + QString::number(numero) + QStringLiteral(" não gerada\n\r") + motivo);
        return 0;
    };
    QByteArray bytes;
    QString erro;
    if (!textoDoDocumento(65, false, bytes, erro)) return falha(erro);
    if (!gravaLocal(bytes)) return falha(erroEntrega);
    if (!Enviar_por_BD(arquivoLocal, QStringLiteral("65"), numero, serieN) &&
        !Nome_dos_arquivos(QStringLiteral("nfce"), QStringLiteral("-fil"), numero, serieN, QStringLiteral("Copiar")))
        return falha(erroEntrega);
    if (!gravaDocumentoEnviado(nova, numero, serie, 65)) return falha(erroEntrega);

    for (int poll = 1; poll <= 601; ++poll) {
        AjustaCnpj_do_Emitente(cnpj, QStringLiteral("65"));
        if (ColetaRetorno(QStringLiteral("Nota"), campo(notas, "email_NFE"), 65, serieN, numero, campo(notas, "email_tra")) != 0) {
            const QVariantMap linha = linhaDoDocumento(numero, 65, serie);
            const int status = numeroDe(texto(linha, "STATUS_NFE"));
            if (status >= 2 && status <= 5) {
                EnviarEmail(texto(linha, "CHAVE_NFE"), campo(notas, "email_NFE"), campo(notas, "email_nfe_2"), QString());
                QString certificado;
                vk::nfe::Numero_do_Status(m_nfe, cnpj, QStringLiteral("memo_resp^certificado"), certificado, 65, {numero, serieN});
                if (!certificado.trimmed().isEmpty())
                    vk::ui::ShowMessage(QStringLiteral("Mensagem do certificado:\n") + certificado);
                return 1;
            }
            // The emitter's own words; an answer with none that can be read (blank, control bytes)
            // is still told, never as an empty box.
            QString motivo = texto(linha, "MENSAGEM_2") + QLatin1Char('\n') + texto(linha, "MENSAGEM_3");
            motivo.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\n'); });
            if (motivo.trimmed().isEmpty())
                motivo = QStringLiteral("A NFC-e %1 não foi autorizada e o emissor não informou o motivo.\n"
                                        "Confira o emissor da NFC-e e tente novamente.")
                             .arg(numero);
            MensagemAtencao(motivo.trimmed());
            return 0;
        }
        if (poll < 601) m_relogio.espera(100);
    }
    vk::ui::ShowMessage(QStringLiteral("Tempo de espera da NFCE esgotado."));
    Enviar_restart_txt();
    return 2;
}

} // namespace vk::nfe
