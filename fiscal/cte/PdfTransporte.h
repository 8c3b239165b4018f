#pragma once
// The PDF of a CT-e or MDF-e (Open_PDF_CTE_MDFE): the emitter is asked for the PDF path of the
// document's key and its reply polled, 100 times 500 ms apart on the engine's clock; the file it
// names is opened only when it is a ".pdf" inside the emitter's PDF folder (CONFIGNFE
// PATH_BD_PDF_NFE) or its CT-e communication folder, and only a key that passes its check digit
// is asked for, so a reply or a stored key cannot make the program open anything else.
#include <QList>
#include <QString>

#include <functional>

namespace vk::cte {

class ComandosTransporte;
class EmissorTransporte;

// `acao` "ENVIAR" asks and collects; "COLETAR_RETORNO" only collects. `documento` is (number,
// series, model). Warnings go to `aviso`, the file to `abre`. Always false, as callers ignore it.
bool Open_PDF_CTE_MDFE(EmissorTransporte& e, ComandosTransporte& cmd, const QString& acao, const QString& cnpj, const QList<int>& documento,
                       const std::function<void(const QString&)>& aviso, const std::function<bool(const QString&)>& abre);

} // namespace vk::cte
