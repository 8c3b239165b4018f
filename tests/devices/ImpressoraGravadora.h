/*
 * Formats driver calls as text and appends them to a list the caller owns, so a test can compare
 * what was sent with what it expected. The drivers made through the registered factories share
 * that one list, which keeps calls to different printers in the order they happened. The factories
 * hold references to the list and to the creation counter, so both must outlive the front end and
 * its drivers.
 */
#pragma once
// A driver that records what the front end hands it, for the models whose printers have no
// driver on this machine: each call is one line "Operation|arg|arg...".
#include <devices/frontend/Impressora.h>
#include <devices/frontend/LibFiscal.h>

#include <QStringList>

namespace vk::test {

class ImpressoraGravadora : public vk::dispositivos::TLibImpressora {
public:
    ImpressoraGravadora(QString nome, QStringList& registro) : m_nome(std::move(nome)), m_registro(registro) {}

    int InitComm(const QString& porta, const QString& modo) override { grava({"InitComm", porta, modo}); return respostaInit; }
    void EndComm(const QString& modo) override { grava({"EndComm", modo}); }
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom& c) override
    {
        grava({"SayCabecalho", QString::number(c.numero), c.comanda});
        return 1;
    }
    int SaleItem(const vk::dispositivos::ItemVenda& i) override
    {
        // Empty fields keep their place in the joined line: split on "|", the operation is at
        // index 0 and the discount at index 10.
        grava({"SaleItem", i.codigo, i.descricao, i.complemento, i.quantidade, i.preco, i.aliquota, i.unidade,
               QString::number(i.tresDecimais), QString::number(i.numeroItem), i.desconto});
        return 0;
    }
    int CancelaItem(const QString& item, const QString& texto) override { grava({"CancelaItem", item, texto}); return 0; }
    int RelatorioECF(const QString& operador, const QString& tipo) override { grava({"RelatorioECF", operador, tipo}); return 0; }
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override
    {
        grava({"FechaDireto", f.pago, f.total, f.mensagem, f.operador, f.forma, f.acrescimo, f.desconto, f.clienteNome,
               f.clienteDocumento, f.clienteEndereco, QString::number(f.indicador), f.segundaForma,
               QString::number(f.segundoValor), QString::number(f.credito)});
        return 0;
    }
    // Leaves no line in the record; the reply is the driver name followed by the number, so name
    // "X" and tipo 2 give "X2".
    void StatusECF(int tipo, QString& saida) override { saida = m_nome + QString::number(tipo); }
    int OpenCash() override { grava({"OpenCash"}); return 0; }
    int OpenCash2() override { grava({"OpenCash2"}); return 0; }
    int ComandoTX(const QString& tipo, const QString& texto, const QString& alinhamento) override
    {
        grava({"ComandoTX", tipo, texto, alinhamento});
        return 0;
    }

    // Set it before InitComm runs to choose its result; the call is recorded whatever the value.
    int respostaInit = 1;

private:
    // Needs at least the operation name, since the first entry is rewritten: for a driver named
    // "X", {"CancelaItem", "3", "a"} becomes "X.CancelaItem|3|a".
    void grava(QStringList campos)
    {
        campos.first() = m_nome + QLatin1Char('.') + campos.first();
        m_registro << campos.join(QLatin1Char('|'));
    }
    QString m_nome;
    QStringList& m_registro;
};

// Installs a recording driver for every driver form; `criados` counts the creations.
inline void instalaGravadoras(TLibFiscal& front, QStringList& registro, std::map<QString, int>& criados)
{
    using vk::dispositivos::FormaDriver;
    for (FormaDriver f : {FormaDriver::Mp40fi300, FormaDriver::Mp20Fi212, FormaDriver::Mp2100, FormaDriver::Daruma121,
                          FormaDriver::Daruma100, FormaDriver::NaoFiscal, FormaDriver::Matricial, FormaDriver::MatricialEscala,
                          FormaDriver::NaoFiscalDR700})
        front.registraDriver(f, [f, &registro, &criados](TLibFiscal&) {
            const QString nome = vk::dispositivos::nomeDaForma(f);
            // Runs when a driver is created, not at registration; a missing name starts at zero.
            ++criados[nome];
            return std::make_unique<ImpressoraGravadora>(nome, registro);
        });
}

} // namespace vk::test
